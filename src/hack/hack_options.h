#pragma once
// The display program's command line, as XScreenSaver and its settings dialog write it: each
// option with one dash or two, its value as the next word or after "=". What the options leave
// out comes from the settings file, as the saver reads it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace vorel::hack {

inline constexpr char kProgramName[] = "vorel-screensaver-hack";

struct HackOptions {
    std::optional<std::uint32_t> windowId;  // -window-id
    bool root = false;                      // -root
    std::string display;                    // -display: empty is $DISPLAY
    bool verbose = false;                   // -verbose: says where the picture came from
    // The settings, each as the settings file would hold it.
    std::optional<std::int16_t> mode;
    std::optional<float> maxDevPerc;
    std::optional<float> speed;
    std::optional<std::int16_t> refreshInterval;
};

struct ParsedCommand {
    enum class What { Run, Help, Error };
    What what = What::Run;
    HackOptions options;
    std::string error;  // one line, for What::Error
};

// The words after the program's name.
ParsedCommand parseHackCommand(const std::vector<std::string_view>& words);

// A window id as X programs write it: decimal, or hexadecimal after 0x; never 0, and within the
// 29 bits an X resource id has.
std::optional<std::uint32_t> parseWindowId(std::string_view text);

// A window id as the messages and the image helper's command line write it: 0x and hexadecimal.
std::string windowIdText(std::uint32_t id);

// The options over the settings from the file: each given option replaces that setting.
Settings applyOptions(Settings settings, const HackOptions& options);

// Where the picture is drawn.
struct DrawTarget {
    enum class Kind { OwnWindow, Root, Given };
    Kind kind = Kind::OwnWindow;
    std::uint32_t window = 0;  // for Given
};

struct TargetChoice {
    std::optional<DrawTarget> target;
    std::string error;  // when there is no target
};

// -window-id first, also beside -root (the framework's preview passes both); else the framework's
// window ($XSCREENSAVER_WINDOW, given as xscreensaverWindow, null when unset), with or without
// -root; else the root for -root; else a window of its own.
TargetChoice chooseTarget(const HackOptions& options, const char* xscreensaverWindow);

// The usage text for --help.
std::string usageText();

}  // namespace vorel::hack
