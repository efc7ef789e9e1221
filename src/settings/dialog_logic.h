#pragma once
// The settings dialog's text rules, shared by both front ends: what a text box's text is worth, how
// a value is shown, which typed characters pass, the clamp. Where the controls sit is in
// settings/form_layout.h; what the window does with them in settings/settings_form.h.
#include <cstdint>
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
// Default: the three boxes show the default settings (those of Settings{}); the mode stays.
void applyDefaults(SettingsFields& fields);

// Both percentage boxes clamped, speed first; what either box's losing the focus does.
void ClampPercentFields(SettingsFields& fields);

}  // namespace vorel
