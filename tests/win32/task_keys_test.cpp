// The saver run tells the system that a screen saver is running (SPI_SETSCREENSAVERRUNNING) from
// the moment its window loads until it really ends. The flag is read back from the system, which
// keeps it per session: the saver's own calls are what set and clear it.
#include <gtest/gtest.h>
#include <windows.h>

#include "saver_harness.h"
#include "settings/settings.h"
#include "timed_steps.h"
#include "win32/frm_screen.h"

namespace vorel::win32 {
namespace {

using test::pressKeyInSaver;
using test::saverWindow;
using test::setProtection;
using test::TimedSteps;
using test::usePasswordFixture;

bool screenSaverRunning() {
    BOOL running = FALSE;
    SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    return running != FALSE;
}

class TaskKeysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A run killed mid-way may have left the flag on; it must start off for the test to
        // see who turns it on.
        SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, 0, nullptr, 0);
        ASSERT_FALSE(screenSaverRunning());
        test::resetPasswordFixtures();
    }
    void TearDown() override {
        test::resetPasswordFixtures();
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
            shownAfterRefusal = saverWindow() != nullptr;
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
