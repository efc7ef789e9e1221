#include "settings/settings_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vorel {
namespace {

namespace fs = std::filesystem;

TEST(SettingsFile, DefaultsAreWrittenToTheByte) {
    EXPECT_EQ(formatSettingsFile(Settings{}), " 6 \r\n 100 \r\n 2000 \r\n 1000 \r\n");
}

TEST(SettingsFile, WritesHundredthsRoundedHalfUpAndSignsInPlaceOfTheBlank) {
    struct Case {
        Settings settings;
        const char* bytes;
    } cases[] = {
        {{0, 1.0f / 3, 12.5f, 50}, " 0 \r\n 33 \r\n 1250 \r\n 50 \r\n"},
        {{1, 0.125f, 100.0f, 0}, " 1 \r\n 13 \r\n 10000 \r\n 0 \r\n"},    // one eighth: 12.5 -> 13
        {{-1, -2.5f, -0.125f, -10}, "-1 \r\n-250 \r\n-12 \r\n-10 \r\n"},  // floor(-12.5 + .5)
        {{6, 2.5f, 0.33f, 32767}, " 6 \r\n 250 \r\n 33 \r\n 32767 \r\n"},
        // The value is single precision: 0.005f * 100 is 0.5 in single, so it is stored as 1.
        {{6, 0.005f, 20.0f, 1000}, " 6 \r\n 1 \r\n 2000 \r\n 1000 \r\n"},
        // Too large for the file's 16-bit fields: kept at the limit instead of a file that the
        // next load would throw away.
        {{6, 400.0f, -500.0f, 1000}, " 6 \r\n 32767 \r\n-32768 \r\n 1000 \r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatSettingsFile(c.settings), c.bytes);
}

TEST(SettingsFile, ReadsFieldByFieldWhateverTheLayout) {
    struct Case {
        const char* text;
        Settings expected;
    } cases[] = {
        {" 6 \r\n 100 \r\n 2000 \r\n 1000 \r\n", Settings{}},
        {"2,250,3000,40", {2, 2.5f, 30.0f, 40}},
        {"2, 250 ,3000 , 40\n", {2, 2.5f, 30.0f, 40}},
        {"\n\n  3\n33\n1250\n0", {3, 0.33f, 12.5f, 0}},
        {"-1 -250 -32768 32767 and more", {-1, -2.5f, -327.68f, 32767}},
        {"4 12.5 2000 1000", {4, 0.12f, 20.0f, 1000}},  // 12.5 rounds half to even
        {"+5 100 2000 1000", {5, 1.0f, 20.0f, 1000}},
    };
    for (const Case& c : cases) {
        const auto parsed = parseSettingsFile(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

// A field is read as the nearest double and then rounded half to even into 16 bits; summing the
// digits one by one would drift across the half.
TEST(SettingsFile, ReadsAFieldAsItsNearestDoubleThenRoundsHalfToEven) {
    struct Case {
        const char* speedField;
        float speed;
    } cases[] = {
        {"10.4999999999999999900", 0.10f},      // nearest double 10.5, to even: 10
        {"0401.4999999999999999999", 4.02f},    // nearest double 401.5, to even: 402
        {"10.49999999999999", 0.10f},           // below the half even as a double
        {"11.5", 0.12f},                        // a true half goes to the even neighbour
        {"-11.5", -0.12f},                      //
        {"5.", 0.05f},                          //
        {".5", 0.0f},                           //
        {"-0.4", 0.0f},                         //
        {"32767.4999999999", 327.67f},          // still below the half as a double
        {"-32768.4999999999999999", -327.68f},  // nearest double -32768.5, to even: -32768
    };
    for (const Case& c : cases) {
        const std::string text = std::string("6 ") + c.speedField + " 2000 1000";
        const auto parsed = parseSettingsFile(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(parsed->speed, c.speed) << text;
    }
    // Nearest double 32767.5, which rounds to 32768: outside the 16-bit range.
    EXPECT_EQ(parseSettingsFile("6 100 2000 32767.4999999999999999"), std::nullopt);
}

TEST(SettingsFile, AnyReadErrorRejectsTheWholeFile) {
    for (const char* text :
         {"", "6\r\n100\r\n2000\r\n",  // three numbers
          "6 100 2000 32768", "6 100 -32769 1000", "6 1e2 2000 1000", "x 100 2000 1000",
          "6 100 2000 abc", "6,,100,2000,1000", "6 100 - 1000", "6 100 2000 10x",
          "6 +-100 2000 1000", "6 -+100 2000 1000", "6 100 2000 1.0.0", "6 . 2000 1000"}) {
        EXPECT_EQ(parseSettingsFile(text), std::nullopt) << '"' << text << '"';
    }
}

// The file is four short lines. A longer one is not ours: cutting it at the limit could leave a
// number straddling the cut, read as a shorter number.
TEST(SettingsFile, ATextLongerThanTheLimitIsAReadError) {
    const std::string numbers = "3 250 3000 20";
    const std::string atLimit = std::string(kMaxSettingsFileBytes - numbers.size(), ' ') + numbers;
    EXPECT_EQ(parseSettingsFile(atLimit), (Settings{3, 2.5f, 30.0f, 20}));
    EXPECT_EQ(parseSettingsFile(atLimit + " "), std::nullopt);
    EXPECT_EQ(parseSettingsFile(atLimit + "00"), std::nullopt);
}

class SettingsFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("vorel-settings-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    void write(const std::string& bytes) {
        std::ofstream(folder_ / kSettingsFileName, std::ios::binary) << bytes;
    }
    std::string read() {
        std::ifstream in(folder_ / kSettingsFileName, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path folder_;
};

class RecordingSink final : public MessageSink {
  public:
    void showCriticalError(std::string_view text, std::string_view title,
                           std::string_view detail) override {
        shown += std::string(title) + ": " + std::string(text) + "\n";
        details.emplace_back(detail);
    }
    std::string shown;
    std::vector<std::string> details;
};

TEST_F(SettingsFolder, LoadFallsBackToTheDefaults) {
    EXPECT_EQ(LoadSettings(folder_), Settings{});  // no file
    write("3\r\n250\r\n3000\r\n");                 // three numbers
    EXPECT_EQ(LoadSettings(folder_), Settings{});
    write("3\r\n250\r\n3000\r\n99999\r\n");  // out of range, after good values
    EXPECT_EQ(LoadSettings(folder_), Settings{});
    write("3\r\n250\r\n3000\r\n20\r\n");
    EXPECT_EQ(LoadSettings(folder_), (Settings{3, 2.5f, 30.0f, 20}));
}

TEST_F(SettingsFolder, AFileLongerThanTheLimitGivesTheDefaults) {
    // The first kMaxSettingsFileBytes bytes end in "... 3000 20": a reader that kept only those
    // would take an interval of 20 from the 2000 that the file holds.
    const std::string numbers = "3 250 3000 2000";
    const std::string padding(kMaxSettingsFileBytes - numbers.size() + 2, ' ');
    write(padding + numbers + "\r\n");
    EXPECT_EQ(LoadSettings(folder_), Settings{});
    write(std::string(kMaxSettingsFileBytes - numbers.size(), ' ') + numbers);  // exactly at it
    EXPECT_EQ(LoadSettings(folder_), (Settings{3, 2.5f, 30.0f, 2000}));
}

TEST_F(SettingsFolder, SaveThenLoadRoundTripsAtHundredths) {
    RecordingSink sink;
    const Settings saved{5, 1.0f / 3, 0.125f, 0};
    ASSERT_TRUE(SaveSettings(folder_, saved, sink));
    EXPECT_EQ(sink.shown, "");
    EXPECT_EQ(read(), " 5 \r\n 33 \r\n 13 \r\n 0 \r\n");
    EXPECT_EQ(LoadSettings(folder_), (Settings{5, 0.33f, 0.13f, 0}));
    EXPECT_FALSE(fs::exists(folder_ / (std::string(kSettingsFileName) + ".new")));
}

TEST_F(SettingsFolder, SaveCreatesAMissingFolder) {
    RecordingSink sink;
    const fs::path nested = folder_ / "a" / "b";
    ASSERT_TRUE(SaveSettings(nested, Settings{}, sink));
    EXPECT_EQ(LoadSettings(nested), Settings{});
}

TEST_F(SettingsFolder, AFailedSaveIsReportedOnceAndKeepsTheOldFile) {
    RecordingSink sink;
    // A folder that cannot exist: its parent is a plain file (works even for root).
    std::ofstream(folder_ / "plain-file") << "x";
    EXPECT_FALSE(SaveSettings(folder_ / "plain-file" / "cfg", Settings{}, sink));
    EXPECT_EQ(sink.shown, "Error!: An error occurred while writing the settings file\n");
    // The detail names the file and the system's reason, so the user can act on it.
    ASSERT_EQ(sink.details.size(), 1u);
    const std::string file = (folder_ / "plain-file" / "cfg" / kSettingsFileName).string();
    EXPECT_EQ(sink.details[0].rfind(file + ": ", 0), 0u) << sink.details[0];
    EXPECT_GT(sink.details[0].size(), file.size() + 2) << "no reason given";

    // The target name taken by a folder: the rename fails, nothing is truncated or left behind.
    sink.shown.clear();
    const fs::path blocked = folder_ / "blocked";
    fs::create_directories(blocked / kSettingsFileName / "inner");
    EXPECT_FALSE(SaveSettings(blocked, Settings{}, sink));
    EXPECT_EQ(sink.shown, "Error!: An error occurred while writing the settings file\n");
    ASSERT_EQ(sink.details.size(), 2u);
    EXPECT_EQ(sink.details[1].rfind((blocked / kSettingsFileName).string() + ": ", 0), 0u)
        << sink.details[1];
    EXPECT_TRUE(fs::is_directory(blocked / kSettingsFileName / "inner"));
    // Nothing of the attempt is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(blocked), fs::directory_iterator()), 1);
}

TEST_F(SettingsFolder, ReadingSaysWhetherTheFileWasThereAndRead) {
    EXPECT_EQ(ReadSettingsFile(folder_).state, SettingsFileState::Missing);
    EXPECT_EQ(ReadSettingsFile(fs::path()).state, SettingsFileState::NoFolder);
    write("3 250 3000");
    EXPECT_EQ(ReadSettingsFile(folder_).state, SettingsFileState::Spoiled);
    write("3 250 3000 20");
    const LoadedSettings read = ReadSettingsFile(folder_);
    EXPECT_EQ(read.state, SettingsFileState::Read);
    EXPECT_EQ(read.settings, (Settings{3, 2.5f, 30.0f, 20}));
}

#ifndef _WIN32
// What a save does to the file and what lies around it, on a system with modes and links.
class SettingsWrite : public SettingsFolder {
  protected:
    fs::path file() const { return folder_ / kSettingsFileName; }
    static fs::perms modeOf(const fs::path& path) {
        return fs::status(path).permissions() & fs::perms::mask;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(folder_))
            all.push_back(entry.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    }
    RecordingSink sink;
};

TEST_F(SettingsWrite, ALinkPlantedUnderTheOldTemporaryNameIsNeverWrittenThrough) {
    // Another user's trap in a folder they can write to: the fixed name the save once used,
    // pointing at a file the victim may write.
    write(" 1 \r\n 100 \r\n 2000 \r\n 1000 \r\n");
    std::ofstream(folder_ / "victim") << "keep me";
    fs::create_symlink(folder_ / "victim", folder_ / (std::string(kSettingsFileName) + ".new"));
    ASSERT_TRUE(SaveSettings(folder_, Settings{}, sink)) << sink.shown;
    EXPECT_EQ(read(), " 6 \r\n 100 \r\n 2000 \r\n 1000 \r\n");
    std::ifstream victim(folder_ / "victim");
    std::string kept;
    std::getline(victim, kept);
    EXPECT_EQ(kept, "keep me");
    EXPECT_TRUE(fs::is_symlink(folder_ / (std::string(kSettingsFileName) + ".new")));
    EXPECT_EQ(names().size(), 3u) << "a temporary file was left behind";
}

TEST_F(SettingsWrite, TheOldFilesModeIsKeptAndANewFileFollowsTheUmask) {
    const struct {
        fs::perms mode;
    } cases[] = {{fs::perms::owner_read | fs::perms::owner_write},
                 {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read},
                 {fs::perms::owner_read}};
    for (const auto& c : cases) {
        write("1 100 2000 1000");
        fs::permissions(file(), c.mode);
        ASSERT_TRUE(SaveSettings(folder_, Settings{}, sink)) << sink.shown;
        EXPECT_EQ(modeOf(file()), c.mode) << static_cast<int>(c.mode);
        fs::permissions(file(), fs::perms::owner_all);
        fs::remove(file());
    }
    const mode_t mask = umask(027);
    ASSERT_TRUE(SaveSettings(folder_, Settings{}, sink)) << sink.shown;
    umask(mask);
    EXPECT_EQ(modeOf(file()),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(SettingsWrite, ALinkedSettingsFileIsWrittenWhereTheLinkPoints) {
    // A user who keeps the file in another folder (a dotfiles repository), linked relatively,
    // through two links.
    fs::create_directories(folder_ / "dotfiles");
    std::ofstream(folder_ / "dotfiles" / "vorel.cfg") << "1 100 2000 1000";
    fs::create_symlink("dotfiles/vorel.cfg", folder_ / "middle");
    fs::create_symlink("middle", file());
    ASSERT_TRUE(SaveSettings(folder_, Settings{2, 1.0f, 20.0f, 50}, sink)) << sink.shown;
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_TRUE(fs::is_symlink(folder_ / "middle"));
    EXPECT_EQ(LoadSettings(folder_), (Settings{2, 1.0f, 20.0f, 50}));
    EXPECT_EQ(names(), (std::vector<std::string>{kSettingsFileName, "dotfiles", "middle"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "dotfiles"), fs::directory_iterator()),
              1);
}

TEST_F(SettingsWrite, ALinkThatCannotBeWrittenThroughIsKeptAndTheReasonNamesWhereItLeads) {
    const struct {
        const char* name;
        void (*make)(const fs::path& file, const fs::path& folder);
        const char* leadsTo;  // in the reason
    } cases[] = {
        {"into a missing folder",
         [](const fs::path& f, const fs::path& d) { fs::create_symlink(d / "gone" / "x.cfg", f); },
         "gone/x.cfg"},
        {"a loop",
         [](const fs::path& f, const fs::path& d) {
             fs::create_symlink(d / "loop-b", d / "loop-a");
             fs::create_symlink(d / "loop-a", d / "loop-b");
             fs::create_symlink(d / "loop-a", f);
         },
         "loop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        c.make(file(), folder_);
        sink.details.clear();
        EXPECT_FALSE(SaveSettings(folder_, Settings{}, sink));
        ASSERT_EQ(sink.details.size(), 1u);
        EXPECT_NE(sink.details[0].find(c.leadsTo), std::string::npos) << sink.details[0];
        EXPECT_TRUE(fs::is_symlink(file())) << "the link was replaced";
    }
}

TEST_F(SettingsWrite, ALinkOfAnotherUserIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
    std::ofstream(folder_ / "victim") << "keep me";
    fs::create_symlink(folder_ / "victim", file());
    ASSERT_EQ(lchown(file().c_str(), 65534, 65534), 0);
    EXPECT_FALSE(SaveSettings(folder_, Settings{}, sink));
    ASSERT_EQ(sink.details.size(), 1u);
    EXPECT_NE(sink.details[0].find("belongs to another user"), std::string::npos)
        << sink.details[0];
    std::ifstream victim(folder_ / "victim");
    std::string kept;
    std::getline(victim, kept);
    EXPECT_EQ(kept, "keep me");
}

TEST_F(SettingsWrite, AFileThatIsThereButCannotBeReadIsUnreadableNotMissing) {
    // A loop of links cannot be opened by anybody, root included.
    fs::create_symlink(folder_ / "b", folder_ / "a");
    fs::create_symlink(folder_ / "a", folder_ / "b");
    fs::create_symlink(folder_ / "a", file());
    EXPECT_EQ(ReadSettingsFile(folder_).state, SettingsFileState::Unreadable);
    fs::remove(file());
    // A link to nothing is no file.
    fs::create_symlink(folder_ / "nothing", file());
    EXPECT_EQ(ReadSettingsFile(folder_).state, SettingsFileState::Missing);
    fs::remove(file());
    write("1 100 2000 1000");
    fs::permissions(file(), fs::perms::none);
    // Modes do not hold root back.
    if (geteuid() != 0) {
        EXPECT_EQ(ReadSettingsFile(folder_).state, SettingsFileState::Unreadable);
    }
    fs::permissions(file(), fs::perms::owner_all);
}
#endif

TEST(SettingsFile, OneNumberReadsAsALineOfTheFileReadsIt) {
    const struct {
        const char* text;
        std::optional<std::int16_t> number;
    } cases[] = {
        {"0", 0},       {"-32768", -32768}, {"+32767", 32767},  {"2.5", 2},
        {"3.5", 4},     {".5", 0},          {"32767.4", 32767}, {"32767.5", std::nullopt},
        {"-32769", {}}, {"", {}},           {"1e3", {}},        {" 1", {}},
        {"0x10", {}},   {"--1", {}},        {"nan", {}},        {"1,5", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileNumber(c.text), c.number) << "'" << c.text << "'";
        // The file's reader takes a number it gives as its mode line, as the same number.
        if (c.number) {
            const auto file =
                parseSettingsFile(std::string(c.text) + "\r\n100\r\n2000\r\n1000\r\n");
            ASSERT_TRUE(file) << c.text;
            EXPECT_EQ(file->mode, *c.number) << c.text;
        }
    }
}

TEST(SettingsFile, APercentageIsKeptInTheFilesHundredths) {
    const struct {
        const char* text;
        std::optional<float> percent;
    } cases[] = {
        {"20", 20.0f},         {"1.5", 1.5f},       {"0.125", 0.12f}, {"0.135", 0.14f},
        {"-327.68", -327.68f}, {"327.67", 327.67f}, {"327.675", {}},  {"-327.69", {}},
        {"400", {}},           {"x", {}},           {"", {}},         {"5%", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filePercent(c.text), c.percent) << "'" << c.text << "'";
        if (!c.percent) continue;
        // Written to a file and read back, it stays what it is.
        const Settings written{6, *c.percent, 20.0f, 1000};
        EXPECT_EQ(parseSettingsFile(formatSettingsFile(written)), written) << c.text;
    }
}

TEST(SettingsFile, TheLinuxFolderIsAlwaysAnAbsolutePathOrNone) {
    const struct {
        const char* xdg;
        const char* home;
        const char* account;
        std::optional<fs::path> folder;
    } cases[] = {
        {"/x/cfg", "/home/u", "/home/a", fs::path("/x/cfg/vorel-screensaver")},
        {"relative", "/home/u", "/home/a", fs::path("/home/u/.config/vorel-screensaver")},
        {"", "/home/u", nullptr, fs::path("/home/u/.config/vorel-screensaver")},
        {nullptr, "/home/u", nullptr, fs::path("/home/u/.config/vorel-screensaver")},
        // No HOME: the account's home from the password database, never the working folder.
        {nullptr, nullptr, "/home/a", fs::path("/home/a/.config/vorel-screensaver")},
        {nullptr, "", "/home/a", fs::path("/home/a/.config/vorel-screensaver")},
        {"cfg", "home", "/home/a", fs::path("/home/a/.config/vorel-screensaver")},
        // Nothing absolute anywhere: no folder at all.
        {nullptr, nullptr, nullptr, std::nullopt},
        {"cfg", ".", "", std::nullopt},
        {nullptr, nullptr, "relative", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(null)") + " " + (c.home ? c.home : "(null)") +
                     " " + (c.account ? c.account : "(null)"));
        EXPECT_EQ(xdgSettingsFolder(c.xdg, c.home, c.account), c.folder);
    }
}

}  // namespace
}  // namespace vorel
