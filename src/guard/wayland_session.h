#pragma once
// The guard's look at the session before it touches anything: is its X server XWayland?
#include <string>

namespace vorel::guard {

// The X server named by DISPLAY is asked on a connection of its own, closed again at once, so
// nothing of the saver's is on the display yet. Empty when the X11 saver may run here (an X
// session, or no display at all, which the run itself reports); else the one-line reason it
// must not.
std::string waylandRefusalHere();

// Whether WAYLAND_DISPLAY names a socket that a compositor answers on now; a name left over
// from an earlier session, with nothing behind it, does not count.
bool waylandDisplayLive();

}  // namespace vorel::guard
