// Each case runs in a child process of its own: GSettings picks its schema source and backend
// once per process, from the environment of that moment.
#include "guard/desktop_lock_setting.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "lock_test_support.h"

namespace vorel::guard {
namespace {

using test::fixtures;
using test::TempDir;
using test::writeFile;

struct Case {
    const char* what;
    const char* schemas;                 // a folder under lock-fixtures/schemas
    std::optional<std::string> keyfile;  // the user's settings, or none written
    DesktopLockSetting expected;
    // An administrator's database (dconf) with this lock-enabled value, and whether it is locked.
    std::optional<std::string> systemValue = std::nullopt;
    bool systemLocked = false;
};

#ifdef VOREL_DCONF
// Compiles the administrator's database and writes the profile that names it after the user's.
std::string systemDatabase(const Case& c, const TempDir& home) {
    const auto source = home.path() / "db.d";
    writeFile(source / "00-screensaver",
              "[org/gnome/desktop/screensaver]\nlock-enabled=" + *c.systemValue + "\n");
    if (c.systemLocked)
        writeFile(source / "locks" / "screensaver",
                  "/org/gnome/desktop/screensaver/lock-enabled\n");
    const auto database = home.path() / "site";
    const std::string command =
        std::string(VOREL_DCONF) + " compile '" + database.string() + "' '" + source.string() + "'";
    if (std::system(command.c_str()) != 0) return {};
    const auto profile = home.path() / "profile";
    writeFile(profile, "user-db:user\nfile-db:" + database.string() + "\n");
    return profile.string();
}
#endif

// Child exit status: the setting read, times two, plus one when it means protection.
int readInChild(const Case& c, const TempDir& home) {
    const pid_t child = fork();
    if (child == 0) {
        const std::string empty = (home.path() / "empty").string();
        setenv("GSETTINGS_SCHEMA_DIR", (fixtures() / "schemas" / c.schemas).c_str(), 1);
        setenv("GSETTINGS_BACKEND", "keyfile", 1);
#ifdef VOREL_DCONF
        if (c.systemValue) {
            const std::string profile = systemDatabase(c, home);
            if (profile.empty()) _exit(100);
            const auto runtime = home.path() / "runtime";
            std::filesystem::create_directories(runtime);
            setenv("GSETTINGS_BACKEND", "dconf", 1);
            setenv("DCONF_PROFILE", profile.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        }
#endif
        setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
        // Keep the machine's own schemas out of it.
        setenv("XDG_DATA_DIRS", empty.c_str(), 1);
        setenv("XDG_DATA_HOME", empty.c_str(), 1);
        if (c.keyfile) {
            writeFile(home.path() / "config/glib-2.0/settings/keyfile", *c.keyfile);
        }
        const int setting = static_cast<int>(readDesktopLockSetting());
        const int locked = isProtectedBy(readDesktopLockSetting()) ? 1 : 0;
        _exit(setting * 2 + locked);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    if (!WIFEXITED(status)) return -2;  // killed: an abort on a missing schema lands here
    return WEXITSTATUS(status);
}

TEST(DesktopLockSetting, OnlyTheUsersOwnTrueSwitchesTheLockOn) {
    const std::string group = "[org/gnome/desktop/screensaver]\n";
    const Case cases[] = {
        {"user set true", "full", group + "lock-enabled=true\n", DesktopLockSetting::On},
        {"user set false", "full", group + "lock-enabled=false\n", DesktopLockSetting::Off},
        {"no user value, default true", "full", std::nullopt, DesktopLockSetting::NotSetByUser},
        {"user set only another key", "full", group + "lock-delay=uint32 5\n",
         DesktopLockSetting::NotSetByUser},
        {"user value of the wrong type", "full", group + "lock-enabled='yes'\n",
         DesktopLockSetting::NotSetByUser},
        {"keyfile that is not a keyfile", "full", std::string("\x01\x02 no groups\n"),
         DesktopLockSetting::NotSetByUser},
        {"schema without the key", "no-key", group + "lock-enabled=true\n",
         DesktopLockSetting::NoKey},
        {"key that is not a boolean", "wrong-type", group + "lock-enabled='true'\n",
         DesktopLockSetting::NoKey},
        {"no schema at all", "none", group + "lock-enabled=true\n", DesktopLockSetting::NoSchema},
        {"schema without a path", "relocatable", group + "lock-enabled=true\n",
         DesktopLockSetting::NoSchema},
    };
    for (const Case& c : cases) {
        TempDir home;
        const int status = readInChild(c, home);
        ASSERT_GE(status, 0) << c.what << ": the child did not end normally (" << status << ")";
        EXPECT_EQ(static_cast<DesktopLockSetting>(status / 2), c.expected) << c.what;
        EXPECT_EQ(status % 2 == 1, c.expected == DesktopLockSetting::On) << c.what;
    }
}

#ifdef VOREL_DCONF
TEST(DesktopLockSetting, AnAdministratorsMandatoryValueCountsWhateverTheUserSaid) {
    const Case cases[] = {
        {"mandatory true", "full", std::nullopt, DesktopLockSetting::MandatoryOn, "true", true},
        {"mandatory false", "full", std::nullopt, DesktopLockSetting::MandatoryOff, "false", true},
        // A default the user may change is no rule: as with the schema's default, it stays off.
        {"administrator's default only", "full", std::nullopt, DesktopLockSetting::NotSetByUser,
         "true", false},
    };
    for (const Case& c : cases) {
        TempDir home;
        const int status = readInChild(c, home);
        ASSERT_GE(status, 0) << c.what << ": the child did not end normally (" << status << ")";
        ASSERT_NE(status, 100) << c.what << ": the dconf database could not be made";
        EXPECT_EQ(static_cast<DesktopLockSetting>(status / 2), c.expected) << c.what;
        EXPECT_EQ(status % 2 == 1, c.expected == DesktopLockSetting::MandatoryOn) << c.what;
    }
}
#endif

}  // namespace
}  // namespace vorel::guard
