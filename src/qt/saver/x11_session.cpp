#include "qt/saver/x11_session.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

namespace vorel::qt {

bool serverNeededButMissing() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0) return false;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(platform && *platform) && wayland && *wayland) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return true;
    XCloseDisplay(display);
    return false;
}

}  // namespace vorel::qt
