// The settings window's behaviour against a fake window that keeps the controls' state and
// reports a box losing the focus, as both front ends do.
#include "settings/settings_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vorel {
namespace {

class FakeView final : public SettingsView {
  public:
    SettingsForm* form = nullptr;
    SettingsFields shown;
    std::string focused;
    std::vector<std::string> log;  // what the form did to the window, in order
    int helpShown = 0;
    bool unloaded = false;

    SettingsFields fields() const override { return shown; }
    void setModeIndex(int index) override { shown.modeIndex = index; }
    void setText(std::string_view box, std::string_view text) override {
        log.push_back("set " + std::string(box) + "=" + std::string(text));
        box == "txtSpeed"        ? shown.speed.assign(text)
        : box == "txtMaxDevPerc" ? shown.maxDevPerc.assign(text)
                                 : shown.interval.assign(text);
    }
    void setFocus(std::string_view control) override {
        log.push_back("focus " + std::string(control));
        // Like a real window: the control that had the focus reports losing it first.
        const std::string previous = std::exchange(focused, std::string(control));
        if (!previous.empty() && previous != focused) form->LostFocus(previous);
    }
    void unload() override {
        log.push_back("unload");
        unloaded = true;
    }
    void showHelp() override { ++helpShown; }

    // The user types into a box that has the focus.
    void type(const std::string& box, const std::string& text) {
        setFocus(box);
        (box == "txtSpeed"        ? shown.speed
         : box == "txtMaxDevPerc" ? shown.maxDevPerc
                                  : shown.interval) = text;
    }
};

struct Shown {
    Settings settings;
    FakeView view;
    SettingsForm form{settings, view};
    explicit Shown(Settings loaded = {}) : settings(loaded) {
        view.form = &form;
        form.Form_Load();
        view.log.clear();
    }
};

TEST(SettingsForm, LoadShowsTheSettingsAndFocusesOk) {
    Shown s(Settings{kBurning, 2.5f, 0.5f, 250});
    EXPECT_EQ(s.view.shown, (SettingsFields{kBurning, ".5", "2.5", "250"}));
    EXPECT_EQ(s.view.focused, "cmdOk");
    EXPECT_FALSE(s.view.unloaded);
}

// The way out decides whether the typed values are taken; a box left by a focus move (Tab, a
// click, or a button's access key, which moves the focus to the button) is clamped first, a box
// left by Enter or Esc is not.
TEST(SettingsForm, WaysOutAndWhatTheyTake) {
    const Settings loaded{kFingerprints, 3.0f, 40.0f, 500};
    const struct {
        const char* how;
        std::function<void(Shown&)> act;
        bool taken;
        float speed;
    } cases[] = {
        {"Enter in the box", [](Shown& s) { EXPECT_TRUE(s.form.Form_KeyDown(kKeyEnter)); }, true,
         150.0f},
        {"Alt+O", [](Shown& s) { EXPECT_TRUE(s.form.accessKey(U'o')); }, true, 100.0f},
        {"Alt+O with Shift", [](Shown& s) { EXPECT_TRUE(s.form.accessKey(U'O')); }, true, 100.0f},
        {"Tab to OK, then Space",
         [](Shown& s) {
             s.view.setFocus("cmdOk");
             s.form.click("cmdOk");
         },
         true, 100.0f},
        {"Esc", [](Shown& s) { EXPECT_TRUE(s.form.Form_KeyDown(kKeyEscape)); }, false, 3.0f},
        {"Alt+C", [](Shown& s) { EXPECT_TRUE(s.form.accessKey(U'c')); }, false, 3.0f},
        {"close box", [](Shown& s) { s.form.cmdCancel_Click(); }, false, 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Shown s(loaded);
        s.view.type("txtSpeed", "150");
        c.act(s);
        EXPECT_TRUE(s.view.unloaded);
        EXPECT_TRUE(s.form.isUnloaded());
        EXPECT_EQ(s.form.tookSettings(), c.taken);
        EXPECT_EQ(s.settings.speed, c.speed);
        EXPECT_EQ(s.settings.maxDevPerc, 40.0f);
        EXPECT_EQ(s.settings.refreshInterval, 500);
    }
}

TEST(SettingsForm, OtherKeysAreLeftToTheControls) {
    Shown s;
    for (int key : {0, 8, 9, 32, 65, 112}) EXPECT_FALSE(s.form.Form_KeyDown(key)) << key;
    EXPECT_FALSE(s.view.unloaded);
    EXPECT_TRUE(s.view.log.empty());
}

TEST(SettingsForm, LabelAccessKeysMoveTheFocusAndClampTheBoxLeft) {
    const struct {
        char32_t letter;
        const char* target;
    } cases[] = {
        {U'd', "txtMaxDevPerc"}, {U's', "txtSpeed"}, {U'r', "txtInterval"}, {U'm', "txtSpeed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Shown s;
        s.view.type("txtMaxDevPerc", "-5");
        EXPECT_TRUE(s.form.accessKey(c.letter));
        EXPECT_EQ(s.view.focused, c.target);
        EXPECT_FALSE(s.view.unloaded);
        // Staying in the box does not leave it.
        EXPECT_EQ(s.view.shown.maxDevPerc, std::string(c.target) == "txtMaxDevPerc" ? "-5" : "0");
    }
    Shown s;
    EXPECT_FALSE(s.form.accessKey(U'x'));
    EXPECT_TRUE(s.view.log.empty());
}

TEST(SettingsForm, LeavingAPercentBoxClampsBothSpeedFirstAndRewritesOnlyChangedBoxes) {
    Shown s;
    s.view.shown = SettingsFields{2, "101", "-1", "99999"};
    s.form.LostFocus("txtMaxDevPerc");
    EXPECT_EQ(s.view.log, (std::vector<std::string>{"set txtSpeed=0", "set txtMaxDevPerc=100"}));
    s.view.log.clear();
    s.view.shown.speed = "50";
    s.form.LostFocus("txtSpeed");
    EXPECT_TRUE(s.view.log.empty());
    // The interval box and the other controls are never clamped.
    s.view.shown.speed = "500";
    for (const char* control : {"txtInterval", "cmbMode", "cmdOk", ""}) s.form.LostFocus(control);
    EXPECT_TRUE(s.view.log.empty());
    EXPECT_EQ(s.view.shown.interval, "99999");
}

TEST(SettingsForm, DefaultResetsTheTextsAndHelpOpensAnyNumberOfTimes) {
    Shown s(Settings{kLightenScreen, 7.0f, 8.0f, 9});
    s.view.shown.modeIndex = 4;
    s.form.accessKey(U'e');
    EXPECT_EQ(s.view.shown, (SettingsFields{4, "20", "1", "1000"}));
    EXPECT_EQ(s.view.focused, "cmdDefault");
    s.form.accessKey(U'h');
    s.form.click("cmdHelpAbout");
    EXPECT_EQ(s.view.helpShown, 2);
    EXPECT_FALSE(s.view.unloaded);
    EXPECT_EQ(s.settings, (Settings{kLightenScreen, 7.0f, 8.0f, 9}));  // nothing taken before OK
}

TEST(SettingsForm, NothingActsOnceUnloaded) {
    Shown s;
    s.form.cmdCancel_Click();
    s.view.log.clear();
    s.view.shown = SettingsFields{1, "150", "150", "5"};
    EXPECT_FALSE(s.form.Form_KeyDown(kKeyEnter));
    EXPECT_FALSE(s.form.accessKey(U'o'));
    s.form.cmdOk_Click();
    s.form.cmdDefault_Click();
    s.form.cmdHelpAbout_Click();
    s.form.LostFocus("txtSpeed");
    s.form.cmdCancel_Click();
    EXPECT_TRUE(s.view.log.empty());
    EXPECT_EQ(s.view.helpShown, 0);
    EXPECT_FALSE(s.form.tookSettings());
    EXPECT_EQ(s.settings, Settings{});
}

class FakeRun final : public SettingsRunHost {
  public:
    std::function<void(Settings&)> dialog;
    std::vector<std::string> errors;
    Settings shownWith;
    void showSettingsDialog(Settings& settings) override {
        shownWith = settings;
        dialog(settings);
    }
    void showCriticalError(std::string_view text, std::string_view, std::string_view) override {
        errors.emplace_back(text);
    }
};

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class SettingsRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("vorel-settings-run-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST_F(SettingsRunTest, SavesWhateverTheDialogLeftEvenWhenNothingChanged) {
    FakeRun host;
    host.dialog = [](Settings&) {};
    EXPECT_EQ(runSettingsRun(folder_, host), 0);
    EXPECT_EQ(host.shownWith, Settings{});
    EXPECT_EQ(readAll(folder_ / kSettingsFileName), " 6 \r\n 100 \r\n 2000 \r\n 1000 \r\n");

    host.dialog = [](Settings& settings) { settings.speed = 7.5f; };
    EXPECT_EQ(runSettingsRun(folder_, host), 0);
    EXPECT_EQ(readAll(folder_ / kSettingsFileName), " 6 \r\n 750 \r\n 2000 \r\n 1000 \r\n");
    EXPECT_TRUE(host.errors.empty());
}

#ifndef _WIN32
TEST_F(SettingsRunTest, AFileThatCouldNotBeReadIsReplacedOnlyByValuesTheUserChose) {
    // There, but not to be read: a loop of links (which holds root back too).
    std::filesystem::create_directories(folder_);
    const auto file = folder_ / kSettingsFileName;
    std::filesystem::create_symlink(folder_ / "b", folder_ / "a");
    std::filesystem::create_symlink(folder_ / "a", folder_ / "b");
    std::filesystem::create_symlink(folder_ / "a", file);
    FakeRun host;
    host.dialog = [](Settings&) {};  // Cancel, or OK on what was shown
    EXPECT_EQ(runSettingsRun(folder_, host), 0);
    EXPECT_EQ(host.shownWith, Settings{});
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(std::filesystem::read_symlink(file), folder_ / "a");
    EXPECT_TRUE(host.errors.empty());

    // A value the user changed is theirs to store: the write says why it cannot follow the link.
    host.dialog = [](Settings& settings) { settings.mode = kBurning; };
    EXPECT_EQ(runSettingsRun(folder_, host), 1);
    EXPECT_EQ(host.errors.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_symlink(file));
}

#endif

TEST_F(SettingsRunTest, WithoutAFolderNothingIsWrittenAndAChangeCannotBeKept) {
    FakeRun host;
    host.dialog = [](Settings&) {};
    EXPECT_EQ(runSettingsRun(std::filesystem::path(), host), 0);
    EXPECT_EQ(host.shownWith, Settings{});
    EXPECT_TRUE(host.errors.empty());
    EXPECT_FALSE(std::filesystem::exists(kSettingsFileName));
    host.dialog = [](Settings& settings) { settings.speed = 3.0f; };
    EXPECT_EQ(runSettingsRun(std::filesystem::path(), host), 1);
    EXPECT_EQ(host.errors.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(kSettingsFileName));
}

TEST_F(SettingsRunTest, AFailedSaveIsShownAndTheRunEndsWithAFailure) {
    // A file where the folder should be: nothing can be written below it.
    std::filesystem::create_directories(folder_.parent_path());
    std::ofstream(folder_) << "in the way";
    FakeRun host;
    host.dialog = [](Settings& settings) { settings.mode = kBurning; };
    EXPECT_EQ(runSettingsRun(folder_, host), 1);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(readAll(folder_), "in the way");
}

}  // namespace
}  // namespace vorel
