#include "hack/hack_options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "settings/settings_file.h"

namespace vorel::hack {

namespace {

// Every option that takes a value, and how the value is read.
enum class Option { WindowId, Display, Mode, MaxDeviation, Speed, Interval };

struct ValueOption {
    std::string_view name;
    Option option;
};

constexpr ValueOption kValueOptions[] = {
    {"window-id", Option::WindowId}, {"display", Option::Display},
    {"mode", Option::Mode},          {"max-deviation", Option::MaxDeviation},
    {"speed", Option::Speed},        {"interval", Option::Interval},
};

ParsedCommand failure(std::string message) {
    ParsedCommand parsed;
    parsed.what = ParsedCommand::What::Error;
    parsed.error = std::move(message);
    return parsed;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Reads one value into options; an empty string when it is taken, else why not.
std::string take(Option option, std::string_view name, std::string_view value,
                 HackOptions& options) {
    const std::string what = "-" + std::string(name) + " " + quoted(value);
    switch (option) {
        case Option::WindowId:
            options.windowId = parseWindowId(value);
            if (!options.windowId) return what + " is not a window id (decimal or 0x hexadecimal)";
            return {};
        case Option::Display:
            if (value.empty()) return "-display needs a display name";
            options.display = std::string(value);
            return {};
        case Option::Mode:
        case Option::Interval: {
            const std::optional<std::int16_t> number = fileNumber(value);
            if (!number)
                return what + " is not a number from -32768 to 32767, as the settings file holds";
            (option == Option::Mode ? options.mode : options.refreshInterval) = *number;
            return {};
        }
        case Option::MaxDeviation:
        case Option::Speed: {
            // The settings dialog of the framework may write the number in the user's locale:
            // one decimal comma stands for the point.
            std::string number(value);
            if (std::count(number.begin(), number.end(), ',') == 1 &&
                number.find('.') == std::string::npos)
                number[number.find(',')] = '.';
            const std::optional<float> percent = filePercent(number);
            if (!percent)
                return what + " is not a percentage from -327.68 to 327.67, as the settings file " +
                       "holds";
            (option == Option::Speed ? options.speed : options.maxDevPerc) = *percent;
            return {};
        }
    }
    return {};
}

}  // namespace

std::optional<std::uint32_t> parseWindowId(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // A resource id has its top three bits clear; 0 is None.
    if (value == 0 || value > 0x1FFFFFFFu) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::string windowIdText(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

ParsedCommand parseHackCommand(const std::vector<std::string_view>& words) {
    ParsedCommand parsed;
    HackOptions& options = parsed.options;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string_view word = words[i];
        if (word.size() < 2 || word[0] != '-')
            return failure("unexpected word " + quoted(word) + " (see --help)");
        std::string_view name = word.substr(word[1] == '-' ? 2 : 1);
        std::optional<std::string_view> attached;
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            attached = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        if (name == "help" || name == "h") {
            parsed.what = ParsedCommand::What::Help;
            return parsed;
        }
        if (name == "root" || name == "verbose") {
            if (attached) return failure("-" + std::string(name) + " takes no value");
            (name == "root" ? options.root : options.verbose) = true;
            continue;
        }
        const ValueOption* known = nullptr;
        for (const ValueOption& option : kValueOptions)
            if (option.name == name) known = &option;
        if (!known) return failure("unknown option " + quoted(word) + " (see --help)");
        std::string_view value;
        if (attached) {
            value = *attached;
        } else {
            if (i + 1 >= words.size())
                return failure("-" + std::string(name) + " needs a value (see --help)");
            value = words[++i];
        }
        if (std::string why = take(known->option, name, value, options); !why.empty())
            return failure(why);
    }
    return parsed;
}

Settings applyOptions(Settings settings, const HackOptions& options) {
    if (options.mode) settings.mode = *options.mode;
    if (options.maxDevPerc) settings.maxDevPerc = *options.maxDevPerc;
    if (options.speed) settings.speed = *options.speed;
    if (options.refreshInterval) settings.refreshInterval = *options.refreshInterval;
    return settings;
}

TargetChoice chooseTarget(const HackOptions& options, const char* xscreensaverWindow) {
    TargetChoice choice;
    if (options.windowId) {
        choice.target = DrawTarget{DrawTarget::Kind::Given, *options.windowId};
        return choice;
    }
    if (xscreensaverWindow && *xscreensaverWindow) {
        const std::optional<std::uint32_t> id = parseWindowId(xscreensaverWindow);
        if (!id) {
            choice.error = "XSCREENSAVER_WINDOW " + quoted(xscreensaverWindow) +
                           " is not a window id (decimal or 0x hexadecimal)";
            return choice;
        }
        choice.target = DrawTarget{DrawTarget::Kind::Given, *id};
        return choice;
    }
    choice.target = DrawTarget{options.root ? DrawTarget::Kind::Root : DrawTarget::Kind::OwnWindow};
    return choice;
}

std::string usageText() {
    return std::string("usage: ") + kProgramName +
           " [-window-id ID] [-root] [-mode N] [-max-deviation P] [-speed P]\n"
           "       [-interval MS] [-display NAME] [-verbose]\n"
           "Ages a photograph of the desktop in a window, as a display program for XScreenSaver.\n"
           "  -window-id ID       draw into that window (decimal or 0x hexadecimal), also with\n"
           "                      -root, as the framework's preview passes both\n"
           "  -root               draw into $XSCREENSAVER_WINDOW, or the root window without it\n"
           "                      (with neither option: $XSCREENSAVER_WINDOW, or a window of its "
           "own)\n"
           "  -mode N             0 Fingerprints, 1 Burning, 2 Darken screen, 3 Lighten screen,\n"
           "                      4 Darken random, 5 Lighten random, 6 Darken&Lighten random\n"
           "  -max-deviation P    how far a pixel may move from its colour, in percent\n"
           "  -speed P            how much each pass adds, in percent\n"
           "  -interval MS        milliseconds between passes; 0 leaves the picture as it is\n"
           "Options may start with one dash or two. Settings not given come from the settings\n"
           "file of vorel-screensaver (~/.config/vorel-screensaver), else its defaults.\n"
           "It ends cleanly on SIGTERM, as XScreenSaver ends it.\n";
}

}  // namespace vorel::hack
