// vorel-screensaver-wayland: the saver run on a Wayland compositor, started by vorel-screensaver
// alone, which has read the switch and the lock setting:
//   vorel-screensaver-wayland --protected=0|1 [--ready-fd=N]
// --ready-fd: a descriptor to write "locked\n" to, and close, once the session is held (see
// posix/held_notice.h; XSS_SLEEP_LOCK_FD is let go at the same moment).
#include <fcntl.h>
#include <sys/prctl.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <string>

#include "contract/picture_contract.h"
#include "posix/held_notice.h"
#include "posix/home_folder.h"
#include "qt/saver/x11_session.h"
#include "qt/wayland/wayland_saver.h"
#include "settings/settings_file.h"
#include "wayland/connection.h"

namespace {

bool numberAfter(const char* argument, const char* option, long& value) {
    const std::size_t length = std::strlen(option);
    if (std::strncmp(argument, option, length) != 0) return false;
    char* end = nullptr;
    const char* digits = argument + length;
    if (*digits < '0' || *digits > '9') return false;
    value = std::strtol(digits, &end, 10);
    return *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    // It holds typed passwords: no other process of the user may read its memory.
    prctl(PR_SET_DUMPABLE, 0);
    vorel::qt::WaylandRunOptions options;
    bool haveProtection = false;
    int readyFd = -1;
    for (int i = 1; i < argc; ++i) {
        long value = 0;
        if (numberAfter(argv[i], "--protected=", value) && value <= 1) {
            options.protectedRun = value == 1;
            haveProtection = true;
        } else if (numberAfter(argv[i], "--ready-fd=", value) && value > 2 && value < 65536 &&
                   fcntl(static_cast<int>(value), F_SETFD, FD_CLOEXEC) == 0) {
            // No program this one starts (a PAM helper) inherits it.
            readyFd = static_cast<int>(value);
        } else {
            vorel::contract::complain(
                "vorel-screensaver-wayland was started wrongly: vorel-screensaver starts it");
            return 2;
        }
    }
    if (!haveProtection) {
        vorel::contract::complain(
            "vorel-screensaver-wayland was started wrongly: vorel-screensaver starts it");
        return 2;
    }
    vorel::posix::HeldNotice notice = vorel::posix::HeldNotice::fromEnvironment(readyFd);
    options.held = [&notice] { notice.sayHeld(); };
    std::string error;
    auto connection = vorel::wayland::Connection::open(nullptr, error);
    if (!connection) {
        vorel::contract::complain(error);
        return 1;
    }
    // For the tests: the compositor taken as one that offers no screen copy, as some do.
    if (std::getenv("VOREL_TEST_NO_SCREENCOPY")) connection->dropScreencopy();
    // Qt draws into memory only; the compositor sees what this program hands it. Its keys come
    // from the compositor through our own keymap, so a hung input-method or session daemon must
    // not hold it up either.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vorel::qt::leaveSessionServicesOut();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return vorel::qt::runWaylandSaver(
        *connection,
        vorel::LoadSettings(vorel::posix::settingsFolder().value_or(std::filesystem::path())),
        options);
}
