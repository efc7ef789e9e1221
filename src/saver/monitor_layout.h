#pragma once
// Where the saver and the dialogs go on a desktop of one or more monitors, worked out from the
// monitors' rectangles alone. Coordinates are the desktop's: the primary monitor's top-left corner
// is the origin, so a monitor left of or above it lies at negative coordinates.
#include <span>

#include "engine/pixel_surface.h"

namespace vorel {

struct Monitor {
    Rect area;
    bool primary = false;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct DesktopLayout {
    // The smallest rectangle that holds every monitor: what the saver photographs and covers.
    Rect virtualScreen;
    // The monitor the dialogs open on: the one marked primary; without a mark, the one that holds
    // the origin, else the first.
    Rect primary;
};

// Monitors without area count for nothing; with none left, both rectangles are empty.
DesktopLayout desktopLayout(std::span<const Monitor> monitors);

// The top-left corner of a width x height window centred on the primary monitor. A window larger
// than the monitor overhangs it equally on both sides.
Point centredOnPrimary(const DesktopLayout& layout, int width, int height);

}  // namespace vorel
