#include "wayland/captured_frame.h"

#include <cstring>

namespace vorel::wayland {

bool isReadableFormat(std::uint32_t format) {
    return format == shm_format::kArgb8888 || format == shm_format::kXrgb8888 ||
           format == shm_format::kAbgr8888 || format == shm_format::kXbgr8888;
}

std::string formatName(std::uint32_t format) {
    if (format == shm_format::kArgb8888) return "ARGB8888";
    if (format == shm_format::kXrgb8888) return "XRGB8888";
    std::string code;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((format >> (8 * i)) & 0xFF);
        if (c < 0x20 || c > 0x7E) return std::to_string(format);
        code += c;
    }
    return code;
}

namespace {

bool quarterTurned(int transform) {
    return transform == 1 || transform == 3 || transform == 5 || transform == 7;
}

}  // namespace

Size shownSize(Size frame, int transform) {
    if (transform < 0 || transform >= kTransformCount) transform = 0;
    return quarterTurned(transform) ? Size{frame.height, frame.width} : frame;
}

// Where a point of what is shown lies in the frame: the output's transform is the one a
// compositor applies to a buffer of that transform (wl_surface.set_buffer_transform), with the
// frame as the buffer and what the output shows as the surface.
Point framePoint(Point shown, Size frame, int transform) {
    const Size s = shownSize(frame, transform);
    const int x = shown.x, y = shown.y;
    const int right = s.width - 1, bottom = s.height - 1;
    switch (transform) {
        case 1:
            return {y, right - x};
        case 2:
            return {right - x, bottom - y};
        case 3:
            return {bottom - y, x};
        case 4:
            return {right - x, y};
        case 5:
            return {y, x};
        case 6:
            return {x, bottom - y};
        case 7:
            return {bottom - y, right - x};
        default:
            return {x, y};
    }
}

namespace {

// One pixel of the frame as 0x00RRGGBB.
inline std::uint32_t workPixel(std::uint32_t word, bool bgr) {
    if (!bgr) return word & 0x00FFFFFFu;
    return ((word & 0xFFu) << 16) | (word & 0xFF00u) | ((word >> 16) & 0xFFu);
}

}  // namespace

bool isShownAsIs(const CapturedFrame& frame) {
    const bool normal = frame.transform <= 0 || frame.transform >= kTransformCount;
    return (frame.format == shm_format::kXrgb8888 || frame.format == shm_format::kArgb8888) &&
           frame.data && frame.width > 0 && frame.height > 0 &&
           frame.strideBytes == frame.width * 4 && !frame.yInverted && normal;
}

bool copyShown(const CapturedFrame& frame, const PixelSurface& target) {
    if (!isReadableFormat(frame.format) || !frame.data || frame.width <= 0 || frame.height <= 0 ||
        frame.strideBytes < frame.width * 4)
        return false;
    const int transform =
        frame.transform >= 0 && frame.transform < kTransformCount ? frame.transform : 0;
    const Size size{frame.width, frame.height};
    if (shownSize(size, transform) != Size{target.width, target.height} || !target.bits ||
        target.stride < target.width)
        return false;
    const bool bgr = frame.format == shm_format::kAbgr8888 || frame.format == shm_format::kXbgr8888;
    auto frameRow = [&](int y) {
        const int row = frame.yInverted ? frame.height - 1 - y : y;
        return frame.data + static_cast<std::ptrdiff_t>(row) * frame.strideBytes;
    };
    if (transform == 0) {
        // The usual case, a row at a time.
        for (int y = 0; y < frame.height; ++y) {
            const std::uint8_t* from = frameRow(y);
            std::uint32_t* to = target.row(y);
            for (int x = 0; x < frame.width; ++x) {
                std::uint32_t word;
                std::memcpy(&word, from + 4 * x, 4);
                to[x] = workPixel(word, bgr);
            }
        }
        return true;
    }
    for (int y = 0; y < target.height; ++y) {
        std::uint32_t* to = target.row(y);
        for (int x = 0; x < target.width; ++x) {
            const Point at = framePoint({x, y}, size, transform);
            std::uint32_t word;
            std::memcpy(&word, frameRow(at.y) + 4 * at.x, 4);
            to[x] = workPixel(word, bgr);
        }
    }
    return true;
}

}  // namespace vorel::wayland
