#include "hack/framework_prefs.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

namespace vorel::hack {

namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool sameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The resource's own name, without the class or wildcard a hand-written line may put before it.
std::string_view resourceName(std::string_view key) {
    key = trimmed(key);
    if (const auto dot = key.find_last_of(".*"); dot != std::string_view::npos)
        key = key.substr(dot + 1);
    return key;
}

}  // namespace

std::optional<bool> frameworkBoolean(std::string_view value) {
    value = trimmed(value);
    for (std::string_view yes : {"true", "yes", "on", "1"})
        if (sameWord(value, yes)) return true;
    for (std::string_view no : {"false", "no", "off", "0"})
        if (sameWord(value, no)) return false;
    return std::nullopt;
}

bool grabDesktopImagesIn(std::string_view settingsText) {
    bool grab = true;
    bool continued = false;  // the line goes on from one that ended in a backslash
    while (!settingsText.empty()) {
        const auto end = settingsText.find('\n');
        std::string_view line = settingsText.substr(0, end);
        settingsText =
            end == std::string_view::npos ? std::string_view{} : settingsText.substr(end + 1);
        const bool wasContinued = continued;
        const std::string_view content = trimmed(line);
        continued = !content.empty() && content.back() == '\\';
        if (wasContinued || content.empty() || content.front() == '#' || content.front() == '!')
            continue;
        const auto colon = content.find(':');
        if (colon == std::string_view::npos) continue;
        if (!sameWord(resourceName(content.substr(0, colon)), "grabDesktopImages")) continue;
        grab = frameworkBoolean(content.substr(colon + 1)).value_or(false);
    }
    return grab;
}

bool grabDesktopImages(const std::optional<std::filesystem::path>& home) {
    if (!home) return true;
    // A file that cannot be read is, to the framework's helper, no file: its defaults hold.
    std::ifstream in(*home / ".xscreensaver", std::ios::binary);
    if (!in) return true;
    // The framework's own file is a few kilobytes; the programs list makes it longer at most.
    std::string text(1 << 20, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return true;
    text.resize(static_cast<std::size_t>(in.gcount()));
    return grabDesktopImagesIn(text);
}

}  // namespace vorel::hack
