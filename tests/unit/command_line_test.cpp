#include "startup/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vorel {
namespace {

struct SwitchCase {
    const char* name;  // the test's name, so that ctest -R can pick one case
    const char* commandLine;
    StartupRun run;
};

// The command line as a literal, tab escaped: GoogleTest would otherwise print the case's bytes
// (its pointers), and the ctest names taken from that output would change from build to build.
void PrintTo(const SwitchCase& c, std::ostream* out) {
    *out << '"';
    for (const char* p = c.commandLine; *p; ++p) {
        if (*p == '\t')
            *out << "\\t";
        else
            *out << *p;
    }
    *out << '"';
}

class SwitchTable : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTable, ChoosesTheRun) {
    EXPECT_EQ(chooseRun(GetParam().commandLine), GetParam().run)
        << '"' << GetParam().commandLine << '"';
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, SwitchTable,
    ::testing::Values(SwitchCase{"Empty", "", StartupRun::Saver},
                      SwitchCase{"OnlyBlanks", "   ", StartupRun::Saver},
                      SwitchCase{"SlashS", "/s", StartupRun::Saver},
                      SwitchCase{"SlashCapitalS", "/S", StartupRun::Saver},
                      SwitchCase{"SlashSInBlanks", "  /s  ", StartupRun::Saver},
                      SwitchCase{"SlashSThenDigit", "/s5", StartupRun::Saver},
                      SwitchCase{"SlashC", "/c", StartupRun::Settings},
                      SwitchCase{"SlashCColonNumber", "/c:1234", StartupRun::Settings},
                      SwitchCase{"SlashCapitalCNumber", "/C 1234", StartupRun::Settings},
                      SwitchCase{"SlashANumber", "/a 1234", StartupRun::ChangePassword},
                      SwitchCase{"SlashCapitalA", "/A", StartupRun::ChangePassword},
                      SwitchCase{"SlashP", "/p", StartupRun::End},
                      SwitchCase{"SlashPNumber", "/p 1234", StartupRun::End},
                      SwitchCase{"DashS", "-s", StartupRun::End},
                      SwitchCase{"BareS", "s", StartupRun::End},
                      // Only spaces are blanks: a tab is part of the switch.
                      SwitchCase{"TabBeforeSlashS", "\t/s", StartupRun::End},
                      SwitchCase{"SlashX", "/x", StartupRun::End},
                      SwitchCase{"DoubleSlashS", "//s", StartupRun::End}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST(ParentWindow, TakesTheNumberAfterTheFirstThreeCharacters) {
    EXPECT_EQ(parentWindowFromCommandLine("/a 1234"), 1234);
    EXPECT_EQ(parentWindowFromCommandLine("/a1234"), 234);  // the first three go whatever they are
    EXPECT_EQ(parentWindowFromCommandLine("/A  77 "), 77);
    EXPECT_EQ(parentWindowFromCommandLine("/a -5"), -5);
    EXPECT_EQ(parentWindowFromCommandLine("/a 2147483647"), 2147483647);
    EXPECT_EQ(parentWindowFromCommandLine("/a -2147483648"), -2147483648);
    EXPECT_EQ(parentWindowFromCommandLine("/a +42"), 42);
}

TEST(ParentWindow, NoNumberMeansNoParent) {
    for (const char* line :
         {"/a", "/a ", "/a    ", "/a abc", "/a 12x", "/a 2147483648", "/a 1 2", "",
          // A sign followed by another sign is not a number.
          "/a +-2147483648", "/a +-5", "/a ++5", "/a -+5", "/a --5", "/a +", "/a + 5"})
        EXPECT_EQ(parentWindowFromCommandLine(line), std::nullopt) << '"' << line << '"';
}

class RecordingHost final : public StartupHost {
  public:
    int runSaver() override {
        calls += "saver;";
        return 11;
    }
    int runSettings() override {
        calls += "settings;";
        return 12;
    }
    int changeSaverPassword(std::optional<std::int32_t> parent) override {
        calls += "password(" + (parent ? std::to_string(*parent) : std::string("none")) + ");";
        return 13;
    }
    std::string calls;
};

TEST(Main, DispatchesOnceAndReturnsTheRunsStatus) {
    struct Case {
        const char* line;
        const char* calls;
        int status;
    } cases[] = {{"", "saver;", 11},
                 {"/s", "saver;", 11},
                 {"/c:99", "settings;", 12},
                 {"/a 4242", "password(4242);", 13},
                 {"/a", "password(none);", 13},
                 {"/p 1234", "", 0},
                 {"-s", "", 0}};
    for (const Case& c : cases) {
        RecordingHost host;
        EXPECT_EQ(Main(c.line, host), c.status) << c.line;
        EXPECT_EQ(host.calls, c.calls) << c.line;
    }
}

}  // namespace
}  // namespace vorel
