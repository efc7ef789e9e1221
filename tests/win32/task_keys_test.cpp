// The saver run tells the system that a screen saver is running (SPI_SETSCREENSAVERRUNNING) from
// the moment its window loads until it really ends. The flag is read back from the system, which
// keeps it per session: the saver's own calls are what set and clear it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "settings/settings.h"
#include "timed_steps.h"
#include "win32/frm_screen.h"
#include "win32/window_support.h"

namespace vorel::win32 {
namespace {

using test::ownWindow;
using test::TimedSteps;

constexpr wchar_t kSaverCaption[] = L"Form1";
constexpr char kDesktopKey[] = "Control Panel\\Desktop";
constexpr char kProtectionValue[] = "ScreenSaveUsePassword";

bool screenSaverRunning() {
    BOOL running = FALSE;
    SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    return running != FALSE;
}

void pressKeyInSaver() {
    HWND saver = ownWindow(kSaverCaption);
    ASSERT_NE(saver, nullptr) << "no saver window";
    PostMessageW(saver, WM_KEYDOWN, 'A', 0);
}

void setProtection(bool on) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, kDesktopKey, &key), ERROR_SUCCESS);
    if (on) {
        RegSetValueExA(key, kProtectionValue, 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
    } else {
        RegDeleteValueA(key, kProtectionValue);
    }
    RegCloseKey(key);
}

std::wstring passwordFixtureFolder(const wchar_t* answer) {
    return executableFolder() + L"fixtures\\password_" + answer + L"\\";
}

// password.cpl is looked for beside the executable first, then in the DLL folder set here.
void usePasswordFixture(const wchar_t* answer) {
    ASSERT_TRUE(SetDllDirectoryW(passwordFixtureFolder(answer).c_str()));
}

class TaskKeysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A run killed mid-way may have left the flag on; it must start off for the test to
        // see who turns it on.
        SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, 0, nullptr, 0);
        ASSERT_FALSE(screenSaverRunning());
        setProtection(false);
    }
    void TearDown() override {
        setProtection(false);
        SetDllDirectoryW(nullptr);
        // The fixtures note their calls beside themselves, in the build folder.
        for (const wchar_t* answer : {L"accept", L"refuse"}) {
            DeleteFileW((passwordFixtureFolder(answer) + L"password_calls.txt").c_str());
        }
        SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, 0, nullptr, 0);
    }

    int runSaver() { return runSaverRun(GetModuleHandleW(nullptr), Settings{}); }
};

TEST_F(TaskKeysTest, FlagIsOnWhileTheSaverRunsAndOffAfterItEnds) {
    bool runningWhileShown = false;
    TimedSteps steps({[&] {
        runningWhileShown = screenSaverRunning();
        pressKeyInSaver();
    }});
    EXPECT_EQ(runSaver(), 0);
    ASSERT_TRUE(steps.allRan());
    EXPECT_TRUE(runningWhileShown) << "the saver window loaded without saying a saver runs";
    EXPECT_FALSE(screenSaverRunning()) << "the saver ended without clearing the flag";
}

TEST_F(TaskKeysTest, FlagStaysOnWhenThePasswordIsRefused) {
    setProtection(true);
    usePasswordFixture(L"refuse");
    bool runningAfterRefusal = false;
    bool shownAfterRefusal = false;
    TimedSteps steps({
        [] { pressKeyInSaver(); },
        [&] {
            shownAfterRefusal = ownWindow(kSaverCaption) != nullptr;
            runningAfterRefusal = screenSaverRunning();
            usePasswordFixture(L"accept");
            pressKeyInSaver();
        },
    });
    EXPECT_EQ(runSaver(), 0);
    ASSERT_TRUE(steps.allRan());
    EXPECT_TRUE(shownAfterRefusal) << "a refused password ended the saver";
    EXPECT_TRUE(runningAfterRefusal) << "a refused password cleared the flag";
    EXPECT_FALSE(screenSaverRunning()) << "the accepted password ended the run, flag still on";
}

}  // namespace
}  // namespace vorel::win32
