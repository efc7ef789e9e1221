// The settings dialog's rules on any text and any key sequence: the filter, the clamp and the
// number text. What the dialog shows is text a person could type; OK keeps settings a file can
// hold; showing what OK took and taking it again changes nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "base/rounding.h"
#include "fuzz_check.h"
#include "settings/dialog_logic.h"
#include "settings/settings_file.h"

namespace {

using vorel::Settings;
using vorel::SettingsFields;

bool onlyNumberCharacters(std::string_view text) {
    return text.find_first_not_of("-.0123456789") == std::string_view::npos;
}

bool onlyTypedOrShown(const SettingsFields& f) {
    return onlyNumberCharacters(f.speed) && onlyNumberCharacters(f.maxDevPerc) &&
           onlyNumberCharacters(f.interval);
}

float toSingle(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -kMax, kMax));
}

// Rules that hold for any text whatever its origin.
void checkAnyText(std::string_view text) {
    const double value = vorel::numericValue(text);
    VOREL_FUZZ_CHECK(std::isfinite(value));

    std::string withoutBlanks(text);
    withoutBlanks.erase(std::remove(withoutBlanks.begin(), withoutBlanks.end(), ' '),
                        withoutBlanks.end());
    VOREL_FUZZ_CHECK(vorel::numericValue(withoutBlanks) == value);

    // A control character ends the number: what follows it does not count.
    const auto control = std::find_if(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    VOREL_FUZZ_CHECK(vorel::numericValue(text.substr(0, std::size_t(control - text.begin()))) ==
                     value);

    const std::string clamped = vorel::clampPercentText(text);
    const double clampedValue = vorel::numericValue(clamped);
    VOREL_FUZZ_CHECK(clampedValue >= 0 && clampedValue <= 100);
    VOREL_FUZZ_CHECK(vorel::clampPercentText(clamped) == clamped);

    const double rounded = vorel::roundHalfEven(value);
    VOREL_FUZZ_CHECK(vorel::intervalFromText(text) ==
                     static_cast<std::int16_t>(std::clamp(rounded, -32768.0, 32767.0)));

    // Any single shown, read and shown again: the same text.
    const std::string shown = vorel::percentText(toSingle(value));
    VOREL_FUZZ_CHECK(onlyNumberCharacters(shown));
    VOREL_FUZZ_CHECK(vorel::percentText(toSingle(vorel::numericValue(shown))) == shown);
}

Settings settingsFromFile(FuzzedDataProvider& in) {
    const auto number = [&in] { return std::to_string(in.ConsumeIntegral<std::int16_t>()); };
    const std::string file = number() + " " + number() + " " + number() + " " + number();
    const auto read = vorel::parseSettingsFile(file);
    VOREL_FUZZ_CHECK(read.has_value());
    return *read;
}

std::string& box(SettingsFields& fields, int which) {
    return which == 0 ? fields.speed : which == 1 ? fields.maxDevPerc : fields.interval;
}

// A typed character at a place in a box, as the text box does with what the filter lets pass.
void type(std::string& text, char32_t ch, std::size_t at) {
    if (!vorel::acceptTypedChar(ch)) return;
    at = std::min(at, text.size());
    if (ch == 8) {
        if (at > 0) text.erase(at - 1, 1);
    } else {
        text.insert(at, 1, static_cast<char>(ch));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const Settings loaded = settingsFromFile(in);

    SettingsFields fields = vorel::SettingsToControls(loaded);
    VOREL_FUZZ_CHECK(onlyTypedOrShown(fields));
    {
        Settings back = loaded;
        vorel::ControlsToSettings(fields, back);
        VOREL_FUZZ_CHECK(back == loaded);
    }

    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange(0, 7)) {
            case 0:
            case 1:
            case 2: {  // a key typed into a box
                const int which = in.ConsumeIntegralInRange(0, 2);
                const char32_t ch = in.ConsumeBool() ? in.ConsumeIntegral<std::uint8_t>()
                                                     : in.ConsumeIntegral<char32_t>();
                type(box(fields, which), ch, in.ConsumeIntegral<std::uint8_t>());
                break;
            }
            case 3:  // a percentage box loses the focus
                vorel::ClampPercentFields(fields);
                VOREL_FUZZ_CHECK(vorel::numericValue(fields.speed) >= 0);
                VOREL_FUZZ_CHECK(vorel::numericValue(fields.speed) <= 100);
                VOREL_FUZZ_CHECK(vorel::numericValue(fields.maxDevPerc) >= 0);
                VOREL_FUZZ_CHECK(vorel::numericValue(fields.maxDevPerc) <= 100);
                break;
            case 4:
                vorel::applyDefaults(fields);
                break;
            case 5:
                fields.modeIndex = in.ConsumeIntegralInRange(-1, 6);
                break;
            default:  // any text at all, as a front end could hand it over
                checkAnyText(in.ConsumeRandomLengthString(64));
                break;
        }
        VOREL_FUZZ_CHECK(onlyTypedOrShown(fields));
    }
    checkAnyText(fields.speed);
    checkAnyText(fields.interval);

    // OK, then the settings shown again and OK once more: the same settings and the same texts.
    Settings taken = loaded;
    vorel::ControlsToSettings(fields, taken);
    VOREL_FUZZ_CHECK(vorel::fileCanHold(taken));
    VOREL_FUZZ_CHECK(taken.mode == (fields.modeIndex >= 0 ? fields.modeIndex : loaded.mode));
    const SettingsFields shown = vorel::SettingsToControls(taken);
    VOREL_FUZZ_CHECK(onlyTypedOrShown(shown));
    Settings again = taken;
    vorel::ControlsToSettings(shown, again);
    VOREL_FUZZ_CHECK(vorel::SettingsToControls(again) == shown);
    Settings third = again;
    vorel::ControlsToSettings(vorel::SettingsToControls(again), third);
    VOREL_FUZZ_CHECK(third == again);
    return 0;
}
