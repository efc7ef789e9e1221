#pragma once
// The work image as the front ends hand it to the core: 32-bit pixels 0x00RRGGBB, which is both
// Qt's QImage::Format_RGB32 and a Windows 32-bit top-down DIB section.
#include <algorithm>
#include <cstdint>

namespace vorel {

// Half-open rectangle: left <= x < right, top <= y < bottom.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

inline Rect unite(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The largest screen side the core takes: X11 and Windows coordinates are 16-bit signed, so no
// display is wider or taller, and every sum of a coordinate and a radius stays exact in an int.
inline constexpr int kMaxScreenSide = 32767;

struct PixelSurface {
    std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // in pixels, >= width

    std::uint32_t* row(int y) const { return bits + static_cast<std::ptrdiff_t>(y) * stride; }
    std::uint32_t pixel(int x, int y) const { return row(y)[x]; }
};

// The part of a surface that the core takes: each side within 0..kMaxScreenSide (a side below 0
// is 0, and a surface with no pixels is aged as nothing at all).
inline PixelSurface withinScreenLimits(PixelSurface surface) {
    surface.width = std::clamp(surface.width, 0, kMaxScreenSide);
    surface.height = std::clamp(surface.height, 0, kMaxScreenSide);
    return surface;
}

constexpr std::uint32_t packRgb(int red, int green, int blue) {
    return (static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8) |
           static_cast<std::uint32_t>(blue);
}
constexpr int redOf(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
constexpr int greenOf(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
constexpr int blueOf(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

}  // namespace vorel
