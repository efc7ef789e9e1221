#include "settings/dialog_logic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/rounding.h"

namespace vorel {
namespace {

// Blanks are skipped anywhere in a number, as the old Val did: spaces, tabs and line breaks.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr char kDefaultSpeedText[] = "1";
constexpr char kDefaultMaxDevText[] = "20";
constexpr char kDefaultIntervalText[] = "1000";

}  // namespace

double numericValue(std::string_view text) {
    std::string number;  // sign, digits and at most one point, blanks removed
    bool seenSign = false;
    bool seenDigitOrPoint = false;
    bool seenPoint = false;
    for (char c : text) {
        if (isBlank(c)) continue;
        if ((c == '-' || c == '+') && !seenSign && !seenDigitOrPoint) {
            seenSign = true;
            if (c == '-') number += c;
            continue;
        }
        if (isDigit(c)) {
            seenDigitOrPoint = true;
            number += c;
            continue;
        }
        if (c == '.' && !seenPoint) {
            seenPoint = seenDigitOrPoint = true;
            number += c;
            continue;
        }
        break;  // anything else, a second point included, ends the number
    }
    const bool negative = !number.empty() && number.front() == '-';
    std::string_view digits(number);
    if (negative) digits.remove_prefix(1);
    if (digits.find_first_of("0123456789") == std::string_view::npos) return 0.0;

    double value = 0.0;
    // from_chars ignores the locale, so a German desktop still reads "2.5" as two and a half.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Hundreds of digits: too large for a double, or a fraction too small for one.
        const std::size_t point = digits.find('.');
        const std::string_view whole = digits.substr(0, point);
        const bool tiny = whole.find_first_not_of('0') == std::string_view::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::max();
    }
    return negative ? -value : value;
}

std::string percentText(float value) {
    if (value == 0.0f || !std::isfinite(value)) return "0";
    char buffer[32];
    // Seven significant digits, trailing zeros dropped, exponent form only for very large or very
    // small values; to_chars writes a point whatever the locale.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    std::string text(buffer, result.ptr);
    const bool negative = text.front() == '-';
    const std::size_t digitsAt = negative ? 1 : 0;
    // No zero before the point: "0.5" is shown as ".5".
    if (text.size() > digitsAt + 1 && text[digitsAt] == '0' && text[digitsAt + 1] == '.')
        text.erase(digitsAt, 1);
    const std::size_t exponent = text.find('e');
    if (exponent != std::string::npos) text[exponent] = 'E';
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
    fields.modeIndex = (mode >= 0 && mode < int(kModeNames.size())) ? mode : -1;
    fields.speed = percentText(settings.speed);
    fields.maxDevPerc = percentText(settings.maxDevPerc);
    fields.interval = std::to_string(settings.refreshInterval);
    return fields;
}

namespace {
// A double beyond the float range has no float value; keep it at the largest finite one.
float toSingle(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kMax, kMax));
}
}  // namespace

void ControlsToSettings(const SettingsFields& fields, Settings& settings) {
    if (fields.modeIndex >= 0 && fields.modeIndex < int(kModeNames.size()))
        settings.mode = static_cast<std::int16_t>(fields.modeIndex);
    settings.speed = toSingle(numericValue(fields.speed));
    settings.maxDevPerc = toSingle(numericValue(fields.maxDevPerc));
    settings.refreshInterval = intervalFromText(fields.interval);
}

void applyDefaults(SettingsFields& fields) {
    fields.speed = kDefaultSpeedText;
    fields.maxDevPerc = kDefaultMaxDevText;
    fields.interval = kDefaultIntervalText;
}

void ClampPercentFields(SettingsFields& fields) {
    fields.speed = clampPercentText(fields.speed);
    fields.maxDevPerc = clampPercentText(fields.maxDevPerc);
}

const ControlPlace* findControl(std::span<const ControlPlace> table, std::string_view name) {
    for (const ControlPlace& control : table)
        if (name == control.name) return &control;
    return nullptr;
}

const char* accessKeyTarget(std::string_view labelName) {
    const ControlPlace* label = findControl(kSettingsControls, labelName);
    if (!label || label->kind != ControlKind::Label) return nullptr;
    const auto& order = kSettingsTabOrder;
    const auto at = std::find_if(order.begin(), order.end(),
                                 [&](const char* name) { return labelName == name; });
    if (at == order.end()) return nullptr;
    const std::size_t start = std::size_t(at - order.begin());
    for (std::size_t step = 1; step < order.size(); ++step) {
        const char* candidate = order[(start + step) % order.size()];
        const ControlPlace* control = findControl(kSettingsControls, candidate);
        if (control && control->kind != ControlKind::Label) return candidate;
    }
    return nullptr;
}

}  // namespace vorel
