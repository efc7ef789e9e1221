#pragma once
// The pointer shown over the help window's two links: a 32 x 32 two-colour pointing hand, index
// finger up. Both front ends build their cursor from this one picture (the Windows build's
// make_images.pl reads the rows and the hot spot below from this file, so keep their form).
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace vorel {

inline constexpr int kLinkCursorSize = 32;

// 'B' black, 'W' white, '.' transparent; top row first, leftmost pixel first.
inline constexpr std::array<std::string_view, kLinkCursorSize> kLinkCursorRows = {
    ".....BB.........................",  //
    "....BWWB........................",  //
    "....BWWB........................",  //
    "....BWWB........................",  //
    "....BWWB........................",  //
    "....BWWBBB......................",  //
    "....BWWBWWBBB...................",  //
    "....BWWBWWBWWBB.................",  //
    "....BWWBWWBWWBWB................",  //
    "BBB.BWWBWWBWWBWWB...............",  //
    "BWWBBWWWWWWWWBWWB...............",  //
    "BWWWBWWWWWWWWWWWB...............",  //
    ".BWWBWWWWWWWWWWWB...............",  //
    "..BWWWWWWWWWWWWWB...............",  //
    "..BWWWWWWWWWWWWWB...............",  //
    "...BWWWWWWWWWWWWB...............",  //
    "...BWWWWWWWWWWWB................",  //
    "....BWWWWWWWWWWB................",  //
    "....BWWWWWWWWWB.................",  //
    ".....BWWWWWWWWB.................",  //
    ".....BWWWWWWWWB.................",  //
    ".....BBBBBBBBBB.................",  //
    "................................",  //
    "................................",  //
    "................................",  //
    "................................",  //
    "................................",  //
    "................................",  //
    "................................",  //
    "................................",  //
    "................................",  //
    "................................",  //
};

// The fingertip.
inline constexpr int kLinkCursorHotSpotX = 5;
inline constexpr int kLinkCursorHotSpotY = 0;

enum class CursorPixel { Transparent, Black, White };

constexpr CursorPixel linkCursorPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= kLinkCursorSize || y >= kLinkCursorSize)
        return CursorPixel::Transparent;
    switch (kLinkCursorRows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) {
        case 'B':
            return CursorPixel::Black;
        case 'W':
            return CursorPixel::White;
        default:
            return CursorPixel::Transparent;
    }
}

// One bit a pixel, top row first, four bytes a row, the leftmost pixel in a byte's high bit: the
// layout of a monochrome bitmap as both Win32 and Qt read it.
inline constexpr int kLinkCursorRowBytes = kLinkCursorSize / 8;
using CursorPlane = std::array<std::uint8_t, kLinkCursorRowBytes * kLinkCursorSize>;

// The plane whose bits are set where the picture has one of the given pixels.
constexpr CursorPlane linkCursorPlane(std::initializer_list<CursorPixel> set) {
    CursorPlane plane{};
    for (int y = 0; y < kLinkCursorSize; ++y) {
        for (int x = 0; x < kLinkCursorSize; ++x) {
            bool on = false;
            for (CursorPixel pixel : set) on = on || linkCursorPixel(x, y) == pixel;
            if (on) {
                plane[static_cast<std::size_t>(y * kLinkCursorRowBytes + x / 8)] |=
                    static_cast<std::uint8_t>(0x80u >> (x % 8));
            }
        }
    }
    return plane;
}

namespace detail {
constexpr bool wellFormedLinkCursor() {
    for (std::string_view row : kLinkCursorRows) {
        if (row.size() != kLinkCursorSize) return false;
        for (char c : row) {
            if (c != 'B' && c != 'W' && c != '.') return false;
        }
    }
    // The hot spot must lie on the picture, or a click would seem to come from beside the hand.
    return linkCursorPixel(kLinkCursorHotSpotX, kLinkCursorHotSpotY) != CursorPixel::Transparent;
}
}  // namespace detail
static_assert(detail::wellFormedLinkCursor(), "every row 32 pixels of B, W or .; hot spot drawn");

}  // namespace vorel
