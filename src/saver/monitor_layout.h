#pragma once
// Where the saver and the dialogs go on a desktop of one or more monitors, worked out from the
// monitors' rectangles alone. Coordinates are the desktop's: the primary monitor's top-left corner
// is the origin, so a monitor left of or above it lies at negative coordinates.
#include <optional>
#include <span>
#include <vector>

#include "engine/pixel_surface.h"

namespace vorel {

struct Monitor {
    Rect area;
    bool primary = false;
    bool operator==(const Monitor&) const = default;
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

// The password prompt's panel as it is laid out, and the part of it that must stay in view
// whatever else is cut: from the top of its question to the bottom of its field (offsets from
// the panel's top).
struct PromptPanel {
    int width = 0;
    int height = 0;
    int keepTop = 0;
    int keepBottom = 0;
};

// The parts of these monitors inside `area` (the screen a window can be seen on), those with
// nothing inside left out; `area` itself when none is left. A monitor that reaches past the
// screen (RandR takes what a client sets) must not take the prompt out of sight.
std::vector<Monitor> monitorsWithin(std::span<const Monitor> monitors, const Rect& area);

// The monitor the prompt opens on: the one that holds the pointer, where the user is looking
// (of several, the smallest: a monitor that spans the others, as a client may set one, is not
// where anybody looks); else the primary, as desktopLayout picks it. Empty without monitors.
Rect promptMonitor(std::span<const Monitor> monitors, std::optional<Point> pointer);

// Where the panel goes on `monitor`: centred when it fits. Taller than the monitor, it keeps the
// question and the field whole, as near the middle as that allows (the question first when even
// they do not fit); wider, it starts at the monitor's left edge, where its lines begin.
Rect placeOnMonitor(const Rect& monitor, const PromptPanel& panel);

// Both in one: where the prompt goes on this desktop.
Rect placePrompt(std::span<const Monitor> monitors, std::optional<Point> pointer,
                 const PromptPanel& panel);

}  // namespace vorel
