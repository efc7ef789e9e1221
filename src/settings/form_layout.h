#pragma once
// Where the settings window's controls sit, in twips, and how the keyboard moves among them,
// shared by the Qt and the Win32 front ends; also the control kinds, the key codes and the twips
// that the help window's table (help/help_text.h) is written in.
#include <array>
#include <span>
#include <string_view>

#include "settings/settings.h"

namespace vorel {

// The key codes the windows' key handlers act on, whatever the toolkit calls the keys.
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;

// A twip is 1/1440 inch. The layout was made for 96 pixels an inch (15 twips a pixel); on a
// display of another resolution the same twips give other pixels, so that a window keeps its
// physical size. Whole pixels are taken, rounded down.
inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kLayoutDpi = 96;
inline constexpr int kTwipsPerPixel = kTwipsPerInch / kLayoutDpi;
constexpr int twipsToPixels(int twips, int dpi) { return twips * dpi / kTwipsPerInch; }
constexpr int twipsToPixels(int twips) { return twipsToPixels(twips, kLayoutDpi); }

// A font height given for the layout's 96 pixels an inch, at another resolution: scaled by
// dpi / 96, its size rounded down (a height may be negative, as a character height is in GDI).
constexpr int scaleFontHeight(int height, int dpi) { return height * dpi / kLayoutDpi; }

enum class ControlKind {
    Label,          // static text with an access key
    DropDownList,   // list only, no typing
    TextBox,        // single line, editable
    MultiLineText,  // read-only, multi line (the help window's two texts)
    LinkBox,        // read-only single line, no border, blue, pointing-hand cursor
    Button,
};

struct ControlPlace {
    const char* name;              // e.g. "txtSpeed"
    const char* caption;           // caption ("&" marks an access key); "" when the content comes
                                   // from elsewhere (the settings, help text, links)
    int left, top, width, height;  // twips, relative to the client area
    ControlKind kind;
};

struct ClientArea {
    int width, height;  // twips
};

inline constexpr char kSettingsCaption[] = "Settings";
inline constexpr ClientArea kSettingsClientArea{3195, 3030};

// The mode list in list order; the position is the mode index. Items are shown literally, so the
// last one keeps its ampersand on screen.
inline constexpr std::array<const char*, 7> kModeNames = {
    "Fingerprints",  "Burning",        "Darken screen",         "Lighten screen",
    "Darken random", "Lighten random", "Darken&Lighten random",
};
static_assert(kModeNames.size() == kModeCount);

inline constexpr std::array<ControlPlace, 12> kSettingsControls = {{
    {"lblMode", "&Mode:", 120, 240, 615, 255, ControlKind::Label},
    {"cmbMode", "", 840, 240, 2175, 315, ControlKind::DropDownList},
    {"lblMaxDevPerc", "Maximum &deviation form original (%):", 120, 720, 1455, 495,
     ControlKind::Label},
    {"txtMaxDevPerc", "", 2520, 840, 495, 285, ControlKind::TextBox},
    {"lblSpeed", "&Speed (%):", 120, 1200, 855, 255, ControlKind::Label},
    {"txtSpeed", "", 2520, 1200, 495, 285, ControlKind::TextBox},
    {"lblInterval", "&Refresh interval (ms):", 120, 1560, 1575, 255, ControlKind::Label},
    {"txtInterval", "", 2520, 1560, 495, 285, ControlKind::TextBox},
    {"cmdHelpAbout", "&Help/about...", 360, 2040, 1095, 375, ControlKind::Button},
    {"cmdDefault", "D&efault", 1560, 2040, 1095, 375, ControlKind::Button},
    {"cmdOk", "&Ok", 360, 2520, 1095, 375, ControlKind::Button},
    {"cmdCancel", "&Cancel", 1560, 2520, 1095, 375, ControlKind::Button},
}};

// First to last; cmdOk has the focus when the dialog opens. Labels sit in the order too: a
// label's access key moves the focus to the next control after it that can take the focus.
inline constexpr std::array<const char*, 12> kSettingsTabOrder = {
    "cmdOk",   "cmdCancel", "cmdHelpAbout", "lblMaxDevPerc", "txtMaxDevPerc", "cmbMode",
    "lblMode", "lblSpeed",  "txtSpeed",     "lblInterval",   "txtInterval",   "cmdDefault",
};

// The entry of a control table by name; nullptr when there is none.
const ControlPlace* findControl(std::span<const ControlPlace> table, std::string_view name);

// Where a label's access key sends the focus: the first control after the label in the tab order
// that is not a label (wrapping round). nullptr for a name that is not a settings label.
const char* accessKeyTarget(std::string_view labelName);

// The settings control whose caption marks this letter as its access key (either case), nullptr
// when none does.
const ControlPlace* controlWithAccessKey(char32_t letter);

}  // namespace vorel
