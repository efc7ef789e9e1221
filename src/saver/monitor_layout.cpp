#include "saver/monitor_layout.h"

#include <algorithm>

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

std::vector<Monitor> monitorsWithin(std::span<const Monitor> monitors, const Rect& area) {
    std::vector<Monitor> within;
    for (const Monitor& monitor : monitors) {
        const Rect& a = monitor.area;
        const Rect part{std::max(a.left, area.left), std::max(a.top, area.top),
                        std::min(a.right, area.right), std::min(a.bottom, area.bottom)};
        if (!part.empty()) within.push_back({part, monitor.primary});
    }
    if (within.empty() && !area.empty()) within.push_back({area, true});
    return within;
}

Rect promptMonitor(std::span<const Monitor> monitors, std::optional<Point> pointer) {
    const Rect* under = nullptr;
    if (pointer) {
        for (const Monitor& monitor : monitors) {
            const Rect& a = monitor.area;
            const bool holds = !a.empty() && a.left <= pointer->x && pointer->x < a.right &&
                               a.top <= pointer->y && pointer->y < a.bottom;
            const auto size = [](const Rect& r) {
                return static_cast<long long>(r.width()) * r.height();
            };
            if (holds && (!under || size(a) < size(*under))) under = &a;
        }
    }
    return under ? *under : desktopLayout(monitors).primary;
}

Rect placeOnMonitor(const Rect& monitor, const PromptPanel& panel) {
    const int left = panel.width <= monitor.width()
                         ? monitor.left + (monitor.width() - panel.width) / 2
                         : monitor.left;
    int top = monitor.top + (monitor.height() - panel.height) / 2;
    if (panel.height > monitor.height()) {
        // Overhanging: the field's bottom no lower than the monitor's, then the question's top
        // no higher, which wins when the two cannot both be had.
        top = std::min(top, monitor.bottom - panel.keepBottom);
        top = std::max(top, monitor.top - panel.keepTop);
    }
    return {left, top, left + panel.width, top + panel.height};
}

Rect placePrompt(std::span<const Monitor> monitors, std::optional<Point> pointer,
                 const PromptPanel& panel) {
    return placeOnMonitor(promptMonitor(monitors, pointer), panel);
}

}  // namespace vorel
