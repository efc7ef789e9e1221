#include "startup/command_line.h"

#include <charconv>
#include <string>

namespace vorel {

namespace {
std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}
}  // namespace

StartupRun chooseRun(std::string_view commandLine) {
    std::string sw(trimmed(commandLine, " ").substr(0, 2));
    for (char& c : sw) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (sw.empty() || sw == "/s") return StartupRun::Saver;
    if (sw == "/c") return StartupRun::Settings;
    if (sw == "/a") return StartupRun::ChangePassword;
    return StartupRun::End;  // "/p" and anything else
}

std::optional<std::int32_t> parentWindowFromCommandLine(std::string_view commandLine) {
    if (commandLine.size() < 3) return std::nullopt;
    std::string_view tail = trimmed(commandLine.substr(3), " \t");
    // One sign at most: from_chars takes a minus itself, so after a plus only digits may follow.
    if (!tail.empty() && tail.front() == '+') {
        tail.remove_prefix(1);
        if (tail.empty() || tail.front() < '0' || tail.front() > '9') return std::nullopt;
    }
    if (tail.empty()) return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(tail.data(), tail.data() + tail.size(), value);
    if (error != std::errc() || end != tail.data() + tail.size()) return std::nullopt;
    return value;
}

int Main(std::string_view commandLine, StartupHost& host) {
    switch (chooseRun(commandLine)) {
        case StartupRun::Saver:
            return host.runSaver();
        case StartupRun::Settings:
            return host.runSettings();
        case StartupRun::ChangePassword:
            return host.changeSaverPassword(parentWindowFromCommandLine(commandLine));
        case StartupRun::End:
            break;
    }
    return 0;
}

}  // namespace vorel
