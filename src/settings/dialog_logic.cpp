#include "settings/dialog_logic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "base/rounding.h"
#include "settings/decimal_text.h"

namespace vorel {
namespace {

// Blanks are skipped anywhere in a number. Only spaces: tabs, line breaks and every other control
// character are discarded by the filter, so a text holding one was not typed, and such a
// character ends the number like any other that cannot be part of one.
bool isBlank(char c) { return c == ' '; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double numericValue(std::string_view text) {
    std::string digits;  // digits and at most one point, blanks removed
    bool negative = false;
    bool seenSign = false;
    bool seenDigitOrPoint = false;
    bool seenPoint = false;
    for (char c : text) {
        if (isBlank(c)) continue;
        if ((c == '-' || c == '+') && !seenSign && !seenDigitOrPoint) {
            seenSign = true;
            negative = c == '-';
            continue;
        }
        if (isDigit(c)) {
            seenDigitOrPoint = true;
            digits += c;
            continue;
        }
        if (c == '.' && !seenPoint) {
            seenPoint = seenDigitOrPoint = true;
            digits += c;
            continue;
        }
        break;  // anything else, a second point included, ends the number
    }
    // Hundreds of digits stay a huge finite value rather than infinity.
    const double value =
        std::min(unsignedDecimalValue(digits).value_or(0.0), std::numeric_limits<double>::max());
    return negative ? -value : value;
}

std::string percentText(float value) {
    if (value == 0.0f || !std::isfinite(value)) return "0";
    // Seven significant digits, rounded once from the single; to_chars writes a point whatever
    // the locale.
    char buffer[32];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
    std::string_view scientific(buffer, written.ptr);  // [-]d.dddddde[+-]x
    const bool negative = scientific.front() == '-';
    if (negative) scientific.remove_prefix(1);
    const std::size_t e = scientific.find('e');
    std::string digits = std::string(1, scientific[0]) + std::string(scientific.substr(2, e - 2));
    std::string_view exponentText = scientific.substr(e + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    digits.erase(digits.find_last_not_of('0') + 1);

    // Always positional, never an exponent: every text the dialog shows is one that a person
    // could type (digits and a point), and it reads back as the value shown. No zero before the
    // point: 0.5 is shown as ".5".
    const int wholeDigits = exponent + 1;
    std::string text = negative ? "-" : "";
    if (wholeDigits <= 0) {
        text += '.' + std::string(static_cast<std::size_t>(-wholeDigits), '0') + digits;
    } else if (static_cast<std::size_t>(wholeDigits) >= digits.size()) {
        text += digits + std::string(wholeDigits - digits.size(), '0');
    } else {
        text += digits.substr(0, wholeDigits) + '.' + digits.substr(wholeDigits);
    }
    return text;
}

bool acceptTypedChar(char32_t ch) { return (ch >= U'0' && ch <= U'9') || ch == U'.' || ch == 8; }

std::string clampPercentText(std::string_view text) {
    std::string result(text);
    if (numericValue(result) < 0) result = "0";
    if (numericValue(result) > 100) result = "100";
    return result;
}

std::int16_t intervalFromText(std::string_view text) {
    const double rounded = roundHalfEven(numericValue(text));
    const double clamped = std::clamp(rounded, double(std::numeric_limits<std::int16_t>::min()),
                                      double(std::numeric_limits<std::int16_t>::max()));
    return static_cast<std::int16_t>(clamped);
}

SettingsFields SettingsToControls(const Settings& settings) {
    SettingsFields fields;
    const int mode = settings.mode;
    fields.modeIndex = (mode >= 0 && mode < kModeCount) ? mode : -1;
    fields.speed = percentText(settings.speed);
    fields.maxDevPerc = percentText(settings.maxDevPerc);
    fields.interval = std::to_string(settings.refreshInterval);
    return fields;
}

void ControlsToSettings(const SettingsFields& fields, Settings& settings) {
    if (fields.modeIndex >= 0 && fields.modeIndex < kModeCount)
        settings.mode = static_cast<std::int16_t>(fields.modeIndex);
    // Beyond what the file can hold the value would be cut there anyway when saved; keeping it
    // within that range here means no part of the program ever sees another.
    settings.speed = percentAFileCanHold(numericValue(fields.speed));
    settings.maxDevPerc = percentAFileCanHold(numericValue(fields.maxDevPerc));
    settings.refreshInterval = intervalFromText(fields.interval);
}

void applyDefaults(SettingsFields& fields) {
    // The defaults are those of a fresh Settings, shown as the dialog shows any settings.
    const SettingsFields defaults = SettingsToControls(Settings{});
    fields.speed = defaults.speed;
    fields.maxDevPerc = defaults.maxDevPerc;
    fields.interval = defaults.interval;
}

void ClampPercentFields(SettingsFields& fields) {
    fields.speed = clampPercentText(fields.speed);
    fields.maxDevPerc = clampPercentText(fields.maxDevPerc);
}

}  // namespace vorel
