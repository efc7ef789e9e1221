#pragma once
// The saver run in a Wayland session goes to the Wayland front end (vorel-screensaver-wayland):
// there, X11 covers and grabs would hold nothing.
#include <string>

namespace vorel::guard {

// Starts the Wayland front end in this process's place with the protection decided here. Returns
// only when it cannot be started: exit status.
// With `daemonize` it starts as a child of its own session instead, and this returns 0 once the
// child says the screen is held (the session locked, or covered when unlocked), or the child's
// status when it ends before that: an idle tool's sleep waits for a held screen.
int handOverToWayland(const std::string& program, bool protectedRun, bool daemonize = false);

// For --which-run in a Wayland session: "; on Wayland: " and how the compositor lets the saver
// hold the screen (and what that costs); empty when the compositor does not answer.
std::string describeWaylandHold();

// --daemonize given before the switch: taken off the arguments, and remembered for the run.
bool takeDaemonizeOption(int& argc, char**& argv);
bool daemonizeAsked();

}  // namespace vorel::guard
