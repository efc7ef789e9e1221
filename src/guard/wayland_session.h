#pragma once
// The saver run in a Wayland session goes to the Wayland front end (vorel-screensaver-wayland):
// there, X11 covers and grabs would hold nothing.
#include <string>

namespace vorel::guard {

// True when WAYLAND_DISPLAY names a socket a compositor answers on (a name left behind by a
// session that ended does not count).
bool waylandSessionLive();

// Starts the Wayland front end in this process's place with the protection decided here. Returns
// only when it cannot be started: exit status.
int handOverToWayland(const std::string& program, bool protectedRun);

}  // namespace vorel::guard
