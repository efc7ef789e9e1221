#pragma once
// Whether the X server a saver run would use is XWayland, a client of a Wayland compositor.
// There the X root holds none of the Wayland windows (a photograph of it is black) and X grabs
// hold nothing outside XWayland (the compositor's key bindings, focus changes and every Wayland
// window go on working under the covers), so an X11 saver would claim a lock it does not hold.
#include <string>
#include <string_view>
#include <vector>

namespace vorel {

// What the X server says about itself.
struct XServerFacts {
    bool xwaylandExtension = false;        // newer XWayland offers an extension of that name
    std::vector<std::string> outputNames;  // RandR's outputs: XWayland names them XWAYLAND0, ...
};

// Judged from the X server alone: a WAYLAND_DISPLAY left over in an X session, or a nested
// compositor running inside one, leaves an X server that holds its screen.
bool isXWayland(const XServerFacts& facts);

// The socket WAYLAND_DISPLAY names, as libwayland finds it: an absolute name as it stands, any
// other inside XDG_RUNTIME_DIR; empty when it names none.
std::string waylandSocketPath(std::string_view waylandDisplay, std::string_view runtimeDir);

// The saver's status when it refuses to run inside a Wayland session.
inline constexpr int kExitWaylandSession = 5;

// Why the X11 saver refuses there and what to use instead, as one line. `waylandDisplay` is the
// compositor's display when a live socket backs it up, else empty.
std::string waylandRefusal(std::string_view waylandDisplay);

}  // namespace vorel
