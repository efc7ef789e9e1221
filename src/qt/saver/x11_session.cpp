#include "qt/saver/x11_session.h"

// Qt's headers before Xlib's, whose macros (Bool, Status) would break them.
#include <QGuiApplication>

// clang-format off: the order above matters
#include <X11/Xlib.h>
// clang-format on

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

void leaveSessionServicesOut() {
    // "none" is no plugin, and Qt takes no other in its place.
    qputenv("QT_IM_MODULE", "none");
    // Only the generic theme, which asks nobody: no GTK or portal theme plugin.
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QGuiApplication::setDesktopSettingsAware(false);
    // An address libdbus refuses at once: the accessibility bridge, which Qt starts with the
    // first widget, finds no session bus instead of waiting on a hung one (or starting one by
    // autolaunch when the variable is missing). PAM's modules use the system bus or sockets of
    // their own.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

}  // namespace vorel::qt
