// The command-line switch and the "/a" number on any text, against the rules written out plainly.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "startup/command_line.h"

namespace {

using vorel::StartupRun;

StartupRun expectedRun(std::string_view line) {
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    std::string sw(line.substr(0, 2));
    for (char& c : sw)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    if (sw.empty() || sw == "/s") return StartupRun::Saver;
    if (sw == "/c") return StartupRun::Settings;
    if (sw == "/a") return StartupRun::ChangePassword;
    return StartupRun::End;
}

// After the first three characters, blanks and tabs trimmed: a plus or a minus (not both), then
// only digits, of a value within 32 bits.
std::optional<std::int32_t> expectedParent(std::string_view line) {
    if (line.size() < 3) return std::nullopt;
    line.remove_prefix(3);
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    bool negative = false;
    if (!line.empty() && (line.front() == '+' || line.front() == '-')) {
        negative = line.front() == '-';
        line.remove_prefix(1);
    }
    if (line.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : line) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > std::int64_t(1) << 32) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

class RecordingHost final : public vorel::StartupHost {
  public:
    int runSaver() override { return record(StartupRun::Saver); }
    int runSettings() override { return record(StartupRun::Settings); }
    int changeSaverPassword(std::optional<std::int32_t> parent) override {
        this->parent = parent;
        return record(StartupRun::ChangePassword);
    }
    int record(StartupRun r) {
        ++calls;
        run = r;
        return 40 + static_cast<int>(r);
    }
    int calls = 0;
    StartupRun run = StartupRun::End;
    std::optional<std::int32_t> parent;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const StartupRun run = vorel::chooseRun(line);
    VOREL_FUZZ_CHECK(run == expectedRun(line));
    const auto parent = vorel::parentWindowFromCommandLine(line);
    VOREL_FUZZ_CHECK(parent == expectedParent(line));

    RecordingHost host;
    const int status = vorel::Main(line, host);
    if (run == StartupRun::End) {
        VOREL_FUZZ_CHECK(host.calls == 0 && status == 0);
    } else {
        VOREL_FUZZ_CHECK(host.calls == 1 && host.run == run && status == 40 + int(run));
        if (run == StartupRun::ChangePassword) VOREL_FUZZ_CHECK(host.parent == parent);
    }
    return 0;
}
