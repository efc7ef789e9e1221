#include "startup/display_session.h"

#include <algorithm>

namespace vorel {

bool isXWayland(const XServerFacts& facts) {
    constexpr std::string_view kPrefix = "XWAYLAND";
    return facts.xwaylandExtension ||
           std::any_of(facts.outputNames.begin(), facts.outputNames.end(),
                       [&](const std::string& name) { return name.starts_with(kPrefix); });
}

std::string waylandSocketPath(std::string_view waylandDisplay, std::string_view runtimeDir) {
    if (waylandDisplay.empty()) return {};
    if (waylandDisplay.front() == '/') return std::string(waylandDisplay);
    if (runtimeDir.empty()) return {};
    std::string path(runtimeDir);
    if (path.back() != '/') path += '/';
    return path += waylandDisplay;
}

std::string waylandRefusal(std::string_view waylandDisplay) {
    std::string text = "this is a Wayland session (the X server is XWayland";
    if (!waylandDisplay.empty()) (text += ", a client of the Wayland display ") += waylandDisplay;
    text +=
        "): an X11 screen saver can neither see the desktop nor hold the keyboard there, so "
        "nothing was started. Lock with your compositor's own lock screen instead (swaylock on "
        "sway, for example); desktops without the protocols a screen locker needs, such as "
        "GNOME's and KDE's, keep their own lock screen.";
    return text;
}

}  // namespace vorel
