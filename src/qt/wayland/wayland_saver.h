#pragma once
// The saver run on a Wayland compositor: every output photographed before anything of ours is on
// it, then covered by a surface showing its photograph aging (frmScreen, drawn by the offscreen Qt
// platform into memory shared with the compositor), with the password prompt over the first
// output. The session's rules are the core's LockSession; this file only reads the compositor's
// events, draws and does what the session returns.
#include <functional>

#include "settings/settings.h"

namespace vorel::wayland {
class Connection;
}

namespace vorel::qt {

struct WaylandRunOptions {
    // Decided once, before the run: ask for the password before ending.
    bool protectedRun = false;
    // Called once the session is locked or, unlocked, every output covered: what --daemonize and
    // xss-lock's sleep wait for.
    std::function<void()> held = [] {};
};

// Exit statuses besides 0 (ended by the user) and 1 (an error, the compositor lost).
inline constexpr int kStatusCannotLock = 3;   // locking is on, and the compositor offers no way to
inline constexpr int kStatusLockRefused = 4;  // another locker holds the session

// Runs the saver on the connection. Exit status. Needs a QApplication on the offscreen platform.
int runWaylandSaver(wayland::Connection& connection, const Settings& settings,
                    const WaylandRunOptions& options);

}  // namespace vorel::qt
