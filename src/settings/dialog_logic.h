#pragma once
// The settings dialog's rules, shared by both front ends: what a text box's text is worth, how a
// value is shown, which typed characters pass, the clamp, and the control table.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace vorel {

// Longest leading decimal number, blanks (spaces) ignored; empty or non-numeric text is 0; a second
// point, an exponent or a control character ends the number.
double numericValue(std::string_view text);

// The text shown for a percentage: no sign position, a point whatever the locale, no zero before
// the point, at most seven significant digits, never an exponent (2.5, .5, 20, .33, 12345680,
// .00001): a text that a person could type, and that reads back as the value shown.
std::string percentText(float value);

// True when a typed character may reach a text box: "0".."9", "." and backspace (8).
bool acceptTypedChar(char32_t ch);

// A percentage box's text after the clamp: "0" when its value is below 0, "100" above 100,
// otherwise unchanged.
std::string clampPercentText(std::string_view text);

// round(value of the text), ties to even, stored as a 16-bit number; above 32767 it is 32767 and
// below -32768 it is -32768 (the boxes accept no minus sign, but a front end may set any text).
std::int16_t intervalFromText(std::string_view text);

// The dialog's editable state as text, the mode as a list position (-1: no selection).
struct SettingsFields {
    int modeIndex = -1;
    std::string maxDevPerc;
    std::string speed;
    std::string interval;
    bool operator==(const SettingsFields&) const = default;
};

// A mode outside 0..6 gives no list selection (-1).
SettingsFields SettingsToControls(const Settings& settings);
// OK: takes the fields into the settings. A field set with no list selection keeps the mode.
void ControlsToSettings(const SettingsFields& fields, Settings& settings);
// Default: "1", "20", "1000"; the mode stays.
void applyDefaults(SettingsFields& fields);

// Both percentage boxes clamped, speed first; what either box's losing the focus does.
void ClampPercentFields(SettingsFields& fields);

// ---- Window layout, shared by the Qt and the Win32 dialogs ----------------------------------

inline constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) { return twips / kTwipsPerPixel; }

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
    const char* caption;           // caption or initial text ("&" marks an access key); "" when the
                                   // content comes from elsewhere (help text, links)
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

inline constexpr std::array<ControlPlace, 12> kSettingsControls = {{
    {"lblMode", "&Mode:", 120, 240, 615, 255, ControlKind::Label},
    {"cmbMode", "", 840, 240, 2175, 315, ControlKind::DropDownList},
    {"lblMaxDevPerc", "Maximum &deviation form original (%):", 120, 720, 1455, 495,
     ControlKind::Label},
    {"txtMaxDevPerc", "20", 2520, 840, 495, 285, ControlKind::TextBox},
    {"lblSpeed", "&Speed (%):", 120, 1200, 855, 255, ControlKind::Label},
    {"txtSpeed", "1", 2520, 1200, 495, 285, ControlKind::TextBox},
    {"lblInterval", "&Refresh interval (ms):", 120, 1560, 1575, 255, ControlKind::Label},
    {"txtInterval", "1000", 2520, 1560, 495, 285, ControlKind::TextBox},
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

}  // namespace vorel
