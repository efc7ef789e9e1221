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

bool isXWayland(const XServerFacts& facts);

// Which front end a saver run takes.
enum class DisplaySystem {
    X11,      // an X server that shows the screen itself
    Wayland,  // a compositor answers on WAYLAND_DISPLAY, and no X server of its own shows the
              // screen: the native Wayland saver
    Refused,  // XWayland, with no compositor to be reached: nothing can hold the screen
};

// `x`: the X server DISPLAY names, when one answers. `waylandLive`: a compositor answers on
// WAYLAND_DISPLAY. A WAYLAND_DISPLAY left over in an X session (no socket behind it), or one of a
// compositor nested inside an X session (whose X server is not XWayland), leaves the X11 saver.
DisplaySystem chooseDisplaySystem(const XServerFacts* x, bool waylandLive);

// The socket WAYLAND_DISPLAY names, as libwayland finds it: an absolute name as it stands, any
// other inside XDG_RUNTIME_DIR; empty when it names none.
std::string waylandSocketPath(std::string_view waylandDisplay, std::string_view runtimeDir);

// The saver's status when it refuses to run inside a Wayland session.
inline constexpr int kExitWaylandSession = 5;

// Why the X11 saver refuses on XWayland when no compositor can be reached, and what to do instead,
// as one line.
std::string waylandRefusal();

}  // namespace vorel
