#pragma once
// A frame the compositor copied into our shared memory (wlr-screencopy), turned into the work
// image: in the order the output shows it, one device pixel to one pixel, 0x00RRGGBB. No Wayland
// header here: the numbers are the protocol's own, so the conversion is tested without a
// compositor.
#include <cstdint>
#include <string>

#include "engine/pixel_surface.h"

namespace vorel::wayland {

// wl_shm formats: 0 and 1 by the protocol's own numbers, the others by their DRM four-character
// codes. Little-endian words, as wl_shm defines them.
namespace shm_format {
inline constexpr std::uint32_t kArgb8888 = 0;
inline constexpr std::uint32_t kXrgb8888 = 1;
inline constexpr std::uint32_t kAbgr8888 = 0x34324241;  // 'AB24'
inline constexpr std::uint32_t kXbgr8888 = 0x34324258;  // 'XB24'
}  // namespace shm_format

// True for the formats a frame can be read from: four bytes a pixel, eight bits a channel.
bool isReadableFormat(std::uint32_t format);
// "XRGB8888", or the four characters of the code, or its number: for messages.
std::string formatName(std::uint32_t format);

// wl_output.transform: 0 normal, 1..3 turned by 90, 180, 270 degrees counter-clockwise, 4 flipped
// round the vertical axis, 5..7 flipped and then turned.
inline constexpr int kTransformCount = 8;

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// The size the output shows a frame of the given size at: sides swapped under a quarter turn.
// A transform outside 0..7 is taken as normal.
Size shownSize(Size frame, int transform);

// The frame's pixel that the output shows at (x, y) of what it shows (shownSize).
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};
Point framePoint(Point shown, Size frame, int transform);

struct CapturedFrame {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int strideBytes = 0;
    std::uint32_t format = shm_format::kXrgb8888;
    bool yInverted = false;  // the compositor's flag: the last row comes first
    int transform = 0;       // the output's
};

// True when the frame's memory already holds what the output shows, pixel for pixel and row for
// row, in a format that can be shown as XRGB8888: it is then the work image itself, with no copy.
// (The top byte may be an alpha the work image ignores.)
bool isShownAsIs(const CapturedFrame& frame);

// Writes the frame into target as shown (target's size must be shownSize of the frame's). False,
// and target untouched, when the format cannot be read or the frame's numbers do not add up (a
// stride shorter than a row, a size that does not match).
bool copyShown(const CapturedFrame& frame, const PixelSurface& target);

}  // namespace vorel::wayland
