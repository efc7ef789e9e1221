#include "startup/display_session.h"

#include <algorithm>

namespace vorel {

bool isXWayland(const XServerFacts& facts) {
    constexpr std::string_view kPrefix = "XWAYLAND";
    return facts.xwaylandExtension ||
           std::any_of(facts.outputNames.begin(), facts.outputNames.end(),
                       [&](const std::string& name) { return name.starts_with(kPrefix); });
}

DisplaySystem chooseDisplaySystem(const XServerFacts* x, bool waylandLive) {
    const bool xwayland = x && isXWayland(*x);
    if (waylandLive && (!x || xwayland)) return DisplaySystem::Wayland;
    return xwayland ? DisplaySystem::Refused : DisplaySystem::X11;
}

std::string waylandSocketPath(std::string_view waylandDisplay, std::string_view runtimeDir) {
    if (waylandDisplay.empty()) return {};
    if (waylandDisplay.front() == '/') return std::string(waylandDisplay);
    if (runtimeDir.empty()) return {};
    std::string path(runtimeDir);
    if (path.back() != '/') path += '/';
    return path += waylandDisplay;
}

std::string waylandRefusal() {
    return "this is a Wayland session (the X server is XWayland), but WAYLAND_DISPLAY names no "
           "compositor that answers: an X11 screen saver can neither see the desktop nor hold "
           "the keyboard there, so nothing was started. Start vorel-screensaver with the "
           "session's WAYLAND_DISPLAY and XDG_RUNTIME_DIR, and it runs as the native Wayland "
           "saver where the compositor offers a screen lock (sway and other wlroots "
           "compositors); desktops without the protocols a screen locker needs, such as GNOME's "
           "and KDE's, keep their own lock screen.";
}

}  // namespace vorel
