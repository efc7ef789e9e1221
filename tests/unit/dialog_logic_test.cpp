#include "settings/dialog_logic.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace vorel {
namespace {

struct ValueCase {
    const char* text;
    double expected;
};

TEST(NumericValue, ReadsTheLongestLeadingDecimalNumber) {
    const ValueCase cases[] = {
        {" 1 2", 12.0},
        {"1.2.3", 1.2},
        {"", 0.0},
        {"abc", 0.0},
        {".5", 0.5},
        {"12abc", 12.0},
        {"20", 20.0},
        {"   ", 0.0},
        {".", 0.0},
        {"..5", 0.0},
        {"1 . 5", 1.5},
        {"-2.5", -2.5},
        {" - 3", -3.0},
        {"+7", 7.0},
        {"-", 0.0},
        {"--5", 0.0},
        {"1-2", 1.0},
        {"150", 150.0},
        {"007", 7.0},
        {"5.", 5.0},
        {"12,5", 12.0},
        {"3x.5", 3.0},
        {"100.25", 100.25},
        // Only spaces are blanks: a control character, which the filter never lets through,
        // ends the number like a letter does.
        {"1\t0", 1.0},
        {"1\r\n0", 1.0},
        {"\x01\x01"
         "abcd",
         0.0},
        {"2\x01"
         "5",
         2.0},
        // Nor is an exponent part of a number.
        {"1.234568E+07", 1.234568},
        {"1E-05", 1.0},
        {"2e3", 2.0},
        // Read once to the nearest double, not digit by digit.
        {"10.4999999999999999900", 10.5},
        {"0.1", 0.1},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(numericValue(c.text), c.expected) << c.text;
}

TEST(NumericValue, ManyDigitsGiveAHugeOrTinyValueNotZero) {
    const std::string huge(400, '9');
    EXPECT_GT(numericValue(huge), 1e300);
    const std::string tiny = "." + std::string(400, '0') + "1";
    EXPECT_EQ(numericValue(tiny), 0.0);
    EXPECT_LT(numericValue("-" + huge), -1e300);
}

struct TextCase {
    float value;
    const char* expected;
};

TEST(PercentText, ShowsAtMostSevenSignificantDigitsWithoutLeadingZero) {
    const TextCase cases[] = {
        {2.5f, "2.5"},
        {0.5f, ".5"},
        {20.0f, "20"},
        {0.33f, ".33"},
        {100.0f, "100"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {13 / 100.0f, ".13"},  // one eighth as the settings file stores it
        {1.0f, "1"},
        {0.01f, ".01"},
        {1.0f / 3.0f, ".3333333"},
        {2.0f / 3.0f, ".6666667"},
        {1.234567f, "1.234567"},
        {123.4567f, "123.4567"},
        {327.67f, "327.67"},
        {1234567.0f, "1234567"},
        // Never an exponent, which a person could not type and the reader would cut short.
        {12345678.0f, "12345680"},
        {0.0001f, ".0001"},
        {0.00001f, ".00001"},
        {1.5e-10f, ".00000000015"},
        {3.4028235e38f, "340282300000000000000000000000000000000"},
        {-2.5f, "-2.5"},
        {-0.5f, "-.5"},
        {-1e-5f, "-.00001"},
    };
    for (const auto& c : cases) EXPECT_EQ(percentText(c.value), c.expected) << c.value;
}

// Switches LC_NUMERIC to German (comma as decimal separator). Builds the locale with localedef
// into a temporary folder when the system has none installed.
bool switchToGermanNumbers() {
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) return true;
#ifndef _WIN32
    // glibc remembers a failed lookup, so the locale is built before LOCPATH is first used.
    const auto folder = std::filesystem::temp_directory_path() / "vorel-dialog-logic-locale";
    const auto built = folder / "de_DE.UTF-8";
    if (!std::filesystem::exists(built)) {
        std::filesystem::create_directories(folder);
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + built.string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return false;
    }
    setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
#else
    return false;
#endif
}

TEST(PercentText, IgnoresTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!switchToGermanNumbers()) GTEST_SKIP() << "no German locale available";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    EXPECT_STREQ(probe, "2,5") << "the locale switch did not take";
    EXPECT_EQ(percentText(2.5f), "2.5");
    EXPECT_EQ(percentText(0.33f), ".33");
    EXPECT_DOUBLE_EQ(numericValue("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(numericValue("2,5"), 2.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(PercentText, ReadsBackToTheSameSingle) {
    for (float v : {0.01f, 0.13f, 0.33f, 1.0f, 2.5f, 19.99f, 20.0f, 99.99f, 100.0f, 327.67f})
        EXPECT_EQ(static_cast<float>(numericValue(percentText(v))), v) << v;
}

// What the dialog shows is read back, through the single the settings hold, as the same text:
// showing a value and pressing OK does not change it.
TEST(PercentText, AShownTextReadsBackAsTheSameText) {
    for (float v : {0.01f, 0.33f, 2.5f, 327.67f, -327.68f, 1.0f / 3, 1e-5f, 1.5e-10f, 12345678.0f,
                    8.589973e9f, 3.4028235e38f, 1.4e-45f, -6.02e23f}) {
        const std::string shown = percentText(v);
        EXPECT_EQ(shown.find_first_not_of("-.0123456789"), std::string::npos) << shown;
        EXPECT_EQ(percentText(static_cast<float>(numericValue(shown))), shown) << v;
    }
}

TEST(PercentText, NonFiniteShowsZero) {
    EXPECT_EQ(percentText(std::nanf("")), "0");
    EXPECT_EQ(percentText(INFINITY), "0");
}

TEST(AcceptTypedChar, OnlyDigitsPointAndBackspacePass) {
    for (char32_t c = U'0'; c <= U'9'; ++c) EXPECT_TRUE(acceptTypedChar(c)) << int(c);
    EXPECT_TRUE(acceptTypedChar(U'.'));
    EXPECT_TRUE(acceptTypedChar(8));
    // Letters, signs, comma, blank, Enter, Esc, tab and the control characters of Ctrl+C/X/V/Z.
    for (char32_t c : {U'a', U'Z', U'e', U'-', U'+', U',', U' ', char32_t(13), char32_t(27),
                       char32_t(9), char32_t(3), char32_t(24), char32_t(22), char32_t(26),
                       char32_t(0), char32_t(127), U'\u00b2', U'\u0663'})
        EXPECT_FALSE(acceptTypedChar(c)) << int(c);
}

TEST(ClampPercentText, LimitsToZeroToHundredAndKeepsOtherTexts) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"150", "100"},    {"100", "100"},     {"100.0001", "100"}, {"-1", "0"},
        {"-.5", "0"},      {"0", "0"},         {"50", "50"},        {"", ""},
        {"abc", "abc"},    {"1.2.3", "1.2.3"}, {"101abc", "100"},   {"99.99", "99.99"},
        {" 1 0 1", "100"}, {"007", "007"},
    };
    for (const auto& c : cases) EXPECT_EQ(clampPercentText(c.text), c.expected) << c.text;
}

TEST(ClampPercentFields, ClampsBothFieldsAndLeavesTheRest) {
    SettingsFields fields{3, "250", "-4", "99999"};
    ClampPercentFields(fields);
    EXPECT_EQ(fields, (SettingsFields{3, "100", "0", "99999"}));
}

TEST(IntervalFromText, RoundsHalfToEvenAndSaturates) {
    const std::string manyNines(400, '9');
    const struct {
        const char* text;
        std::int16_t expected;
    } cases[] = {
        {"1000", 1000},
        {"2.5", 2},
        {"3.5", 4},
        {"0.5", 0},
        {"1.5", 2},
        {"2.51", 3},
        {"0", 0},
        {"", 0},
        {"32767", 32767},
        {"32767.4", 32767},
        {"32767.5", 32767},
        {"32768", 32767},
        {"99999", 32767},
        {"-32768", -32768},
        {"-40000", -32768},
        {"12abc", 12},
        {manyNines.c_str(), 32767},
    };
    for (const auto& c : cases) EXPECT_EQ(intervalFromText(c.text), c.expected) << c.text;
}

TEST(SettingsFields, DefaultsShowAsTheirDesignTexts) {
    EXPECT_EQ(SettingsToControls(Settings{}), (SettingsFields{6, "20", "1", "1000"}));
}

TEST(SettingsFields, LoadedValuesShowAndReadBack) {
    const Settings loaded{kBurning, 2.5f, 0.5f, 250};
    const SettingsFields fields = SettingsToControls(loaded);
    EXPECT_EQ(fields, (SettingsFields{1, ".5", "2.5", "250"}));
    Settings back{kFingerprints, 9.0f, 9.0f, 9};
    ControlsToSettings(fields, back);
    EXPECT_EQ(back, loaded);
}

TEST(SettingsFields, EveryValueTheFileCanHoldShowsAndReadsBackUnchanged) {
    // The settings file stores hundredths in 16 bits and loads them as n / 100 in single
    // precision; seven significant digits must bring each of them back bit for bit.
    for (int n = -32768; n <= 32767; ++n) {
        const float percent = static_cast<float>(n) / 100.0f;
        const std::int16_t mode = static_cast<std::int16_t>((n & 0x7fff) % 7);
        const Settings s{mode, percent, percent, static_cast<std::int16_t>(n)};
        Settings back{};
        ControlsToSettings(SettingsToControls(s), back);
        ASSERT_EQ(back, s) << n << " shown as " << percentText(percent);
    }
}

TEST(SettingsFields, ModeOutsideTheListShowsNoSelectionAndOkKeepsIt) {
    for (std::int16_t mode :
         {std::int16_t(-1), std::int16_t(7), std::int16_t(-300), std::int16_t(32767)}) {
        const Settings loaded{mode, 1.0f, 20.0f, 1000};
        const SettingsFields fields = SettingsToControls(loaded);
        EXPECT_EQ(fields.modeIndex, -1) << mode;
        Settings after = loaded;
        ControlsToSettings(fields, after);
        EXPECT_EQ(after.mode, mode);
    }
}

TEST(SettingsFields, OkTakesTheTypedTextsAsTheyStand) {
    Settings s{};
    ControlsToSettings(SettingsFields{0, "1.2.3", "150", "2.5"}, s);
    EXPECT_EQ(s, (Settings{kFingerprints, 150.0f, 1.2f, 2}));
    ControlsToSettings(SettingsFields{4, "", "abc", "40000"}, s);
    EXPECT_EQ(s, (Settings{kDarkenRandom, 0.0f, 0.0f, 32767}));
}

// Beyond what the file can hold a percentage would be cut there when saved; OK keeps it at that
// limit already, so the pass never sees a value that no file can hold.
TEST(SettingsFields, HugeTextsStayWithinWhatTheFileCanHold) {
    const std::string huge(60, '9');
    for (const std::string& text : {huge, std::string("400"), std::string("327.675")}) {
        Settings s{};
        ControlsToSettings(SettingsFields{0, text, text, "1"}, s);
        EXPECT_EQ(s.speed, kHighestPercent) << text;
        EXPECT_EQ(s.maxDevPerc, kHighestPercent) << text;
        EXPECT_TRUE(fileCanHold(s)) << text;
    }
    Settings s{};
    ControlsToSettings(SettingsFields{0, "327.67", "-" + huge, "1"}, s);
    EXPECT_EQ(s.speed, kLowestPercent);
    EXPECT_EQ(s.maxDevPerc, 327.67f);
}

TEST(ApplyDefaults, ResetsTheThreeTextsButNotTheMode) {
    SettingsFields fields{2, "7", "8", "9"};
    applyDefaults(fields);
    EXPECT_EQ(fields, (SettingsFields{2, "20", "1", "1000"}));
    SettingsFields none{-1, "", "", ""};
    applyDefaults(none);
    EXPECT_EQ(none.modeIndex, -1);
}

}  // namespace
}  // namespace vorel
