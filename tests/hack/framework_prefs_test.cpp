// The framework's privacy switch as its settings file holds it, and the folders the Linux
// programs take their settings from when the environment names none.
#include "hack/framework_prefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "posix/home_folder.h"

namespace vorel::hack {
namespace {

namespace fs = std::filesystem;

TEST(FrameworkPrefs, TheLastLineThatSetsGrabDesktopImagesDecidesAndSpoiledMeansOff) {
    const struct {
        const char* text;
        bool grab;
    } cases[] = {
        {"", true},  // the framework's default
        {"mode: one\nlock: False\n", true},
        {"grabDesktopImages:\tFalse\n", false},
        {"grabDesktopImages: True\n", true},
        {"grabDesktopImages:  no  \r\n", false},
        {"grabdesktopimages: OFF\n", false},
        {"grabDesktopImages: 0", false},
        {"grabDesktopImages: yes\ngrabDesktopImages: False\n", false},
        {"grabDesktopImages: False\ngrabDesktopImages: on\n", true},
        {"*grabDesktopImages: False\n", false},
        {"xscreensaver.grabDesktopImages: False\n", false},
        // Not a boolean: the framework reads it as false.
        {"grabDesktopImages: maybe\n", false},
        {"grabDesktopImages:\n", false},
        // Comments, other resources of similar names, and a programs list whose continued
        // lines say the words.
        {"# grabDesktopImages: False\n! grabDesktopImages: False\n", true},
        {"grabDesktopImagesToo: False\nchooseRandomImages: False\n", true},
        {"programs: \\\n  grabDesktopImages: False \\n\\\n  other -root\n", true},
        {"programs: \\\n  a -root \\n\\\n  b -root \\n\ngrabDesktopImages: False\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(grabDesktopImagesIn(c.text), c.grab);
    }
}

TEST(FrameworkPrefs, TheFileInTheHomeFolderOrTheDefaultWhenThereIsNone) {
    const fs::path home = fs::temp_directory_path() / "vorel-framework-prefs-home";
    fs::remove_all(home);
    fs::create_directories(home);
    EXPECT_TRUE(grabDesktopImages(home));  // no file
    EXPECT_TRUE(grabDesktopImages(std::nullopt));
    std::ofstream(home / ".xscreensaver") << "mode: one\ngrabDesktopImages: False\n";
    EXPECT_FALSE(grabDesktopImages(home));
    // A file that cannot be read is none to the framework's helper either.
    fs::remove(home / ".xscreensaver");
    fs::create_directory(home / ".xscreensaver");
    EXPECT_TRUE(grabDesktopImages(home));
    fs::remove_all(home);
}

// Sets or unsets environment variables for one scope.
class Environment {
  public:
    void set(const char* name, const char* value) {
        const char* old = getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SettingsFolder, WithoutHomeTheAccountsHomeIsTakenNeverTheWorkingFolder) {
    const std::optional<std::string> account = posix::accountHome();
    ASSERT_TRUE(account) << "the account running the tests has no home in the password database";
    const fs::path expected = fs::path(*account) / ".config" / "vorel-screensaver";
    const struct {
        const char* xdg;
        const char* home;
    } cases[] = {{nullptr, nullptr}, {"", ""}, {".config", "."}, {nullptr, "relative/home"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        Environment environment;
        environment.set("XDG_CONFIG_HOME", c.xdg);
        environment.set("HOME", c.home);
        EXPECT_EQ(posix::settingsFolder(), expected);
        EXPECT_EQ(posix::homeFolder(), fs::path(*account));
    }
    Environment environment;
    environment.set("XDG_CONFIG_HOME", nullptr);
    environment.set("HOME", "/home/elsewhere");
    EXPECT_EQ(posix::settingsFolder(), fs::path("/home/elsewhere/.config/vorel-screensaver"));
    EXPECT_EQ(posix::homeFolder(), fs::path("/home/elsewhere"));
}

}  // namespace
}  // namespace vorel::hack
