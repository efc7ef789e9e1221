#include "saver/monitor_layout.h"

namespace vorel {
namespace {

bool holdsOrigin(const Rect& area) {
    return area.left <= 0 && 0 < area.right && area.top <= 0 && 0 < area.bottom;
}

}  // namespace

DesktopLayout desktopLayout(std::span<const Monitor> monitors) {
    DesktopLayout layout;
    const Monitor* marked = nullptr;
    const Monitor* atOrigin = nullptr;
    const Monitor* first = nullptr;
    for (const Monitor& monitor : monitors) {
        if (monitor.area.empty()) continue;
        layout.virtualScreen = unite(layout.virtualScreen, monitor.area);
        if (!first) first = &monitor;
        if (!marked && monitor.primary) marked = &monitor;
        if (!atOrigin && holdsOrigin(monitor.area)) atOrigin = &monitor;
    }
    const Monitor* primary = marked ? marked : atOrigin ? atOrigin : first;
    if (primary) layout.primary = primary->area;
    return layout;
}

Point centredOnPrimary(const DesktopLayout& layout, int width, int height) {
    const Rect& primary = layout.primary;
    return {primary.left + (primary.width() - width) / 2,
            primary.top + (primary.height() - height) / 2};
}

}  // namespace vorel
