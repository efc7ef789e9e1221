#pragma once
// The saver run on X11, as the process that holds the screen: it photographs every screen,
// takes the keyboard and the pointer, covers every screen, and keeps all of that until the lock
// session (saver/lock_session.h) says the run is over. It uses no toolkit and draws nothing:
// what can crash runs in the picture process. The guard only reads (the X server, the picture
// process's reports, signals), hands what it read to the session, and does what it answers.
#include <chrono>
#include <functional>
#include <string>

#include "saver/lock_session.h"

namespace vorel::guard {

struct GuardOptions {
    // Asked once, after the photograph and the grabs (the covers are up by then when the input
    // is held): is the run password-protected?
    std::function<bool()> protection = [] { return false; };
    // The picture process's program; empty when it cannot be found.
    std::string pictureProgram;
    // The lock session's waits (tests shorten the prompt's idle time).
    LockTiming timing;
    // Called once, when every screen is covered (the server says so) and the keyboard and the
    // pointer are held: what --daemonize and xss-lock's sleep wait for.
    std::function<void()> held = [] {};
};

// Exit status: 0 ended by the user, 1 an error (no display, say), 3 protected but the input
// could not be held, 4 another saver already runs on this display, 5 the X server is XWayland
// (nothing started), 143 ended by SIGTERM.
int runGuard(const GuardOptions& options);

}  // namespace vorel::guard
