// The Qt program of the Linux build, started by "vorel-screensaver" alone, which has read the
// switch and says which run it chose (contract/picture_contract.h): the picture process of a
// saver run, or the settings dialog or the password change in the guard's place.
#include <sys/prctl.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "contract/picture_contract.h"
#include "posix/home_folder.h"
#include "qt/dialogs/settings_run.h"
#include "qt/lock/lock.h"
#include "qt/saver/picture_process.h"
#include "qt/saver/x11_session.h"
#include "settings/settings_file.h"

namespace {

// $XDG_CONFIG_HOME/vorel-screensaver, or ~/.config/vorel-screensaver; empty (the defaults, and
// nothing written) when no home is known.
std::filesystem::path configFolder() {
    return vorel::posix::settingsFolder().value_or(std::filesystem::path());
}

// Every run of this program needs a screen. Without one Qt would abort; this says why and ends
// with an error status instead.
bool noScreen() {
    if (!vorel::qt::serverNeededButMissing()) return false;
    vorel::contract::complainNoDisplay();
    return true;
}

// The saver run's picture, inside the guard's cover window.
int pictureProcess(const vorel::contract::Launch& launch, char** argv) {
    // It holds typed passwords: no other process of the user may read its memory. Installed, the
    // program is unreadable to its user, so the kernel starts it so already; this covers a copy
    // that is not.
    prctl(PR_SET_DUMPABLE, 0);
    vorel::qt::keepGuardDescriptorsFromPrograms();
    if (noScreen()) return EXIT_FAILURE;
    // The guard's window must be drawn into where it is, never on a display named elsewhere.
    qputenv("QT_QPA_PLATFORM", "xcb");
    vorel::qt::leaveSessionServicesOut();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return vorel::qt::runPictureProcess(launch, vorel::LoadSettings(configFolder()));
}

int settings(char** argv) {
    if (noScreen()) return EXIT_FAILURE;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return vorel::qt::runSettingsRun(configFolder());
}

int changePassword(const vorel::contract::Launch& launch, char** argv) {
    if (noScreen()) return EXIT_FAILURE;
    // It holds typed passwords: no other process of the user may read its memory.
    prctl(PR_SET_DUMPABLE, 0);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return vorel::qt::ChangeSaverPassword(launch.parentWindow);
}

}  // namespace

static int run(int argc, char** argv) {
    const auto launch = vorel::contract::parseLaunch(argc - 1, argv + 1);
    if (!launch) {
        vorel::contract::complain(
            "vorel-screensaver-ui was started wrongly: vorel-screensaver starts it");
        return 2;
    }
    switch (launch->run) {
        case vorel::contract::Launch::Run::Picture:
            return pictureProcess(*launch, argv);
        case vorel::contract::Launch::Run::Settings:
            return settings(argv);
        case vorel::contract::Launch::Run::ChangePassword:
            return changePassword(*launch, argv);
    }
    return 2;
}

int main(int argc, char** argv) {
    // A picture too large for the memory the process may have: one line and a failure status,
    // as for every other failure, never an abort with a core.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        vorel::contract::complain("out of memory");
        return EXIT_FAILURE;
    }
}
