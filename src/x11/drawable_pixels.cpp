#include "x11/drawable_pixels.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "x11/xcb_reply.h"

namespace vorel::x11 {

namespace {

// Position and width of a channel in a visual's mask, for screens that are not 8-8-8.
struct Channel {
    int shift = 0;
    int bits = 0;
    explicit Channel(std::uint32_t mask) {
        if (mask == 0) return;
        while (!(mask & 1u)) {
            mask >>= 1;
            ++shift;
        }
        while (mask & 1u) {
            mask >>= 1;
            ++bits;
        }
    }
    std::uint32_t value(std::uint32_t pixel) const {
        if (bits == 0) return 0;
        const std::uint32_t top = (1u << bits) - 1;
        return (((pixel >> shift) & top) * 255 + top / 2) / top;
    }
};

bool littleEndianHost() {
    const std::uint32_t probe = 1;
    std::uint8_t first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

}  // namespace

const xcb_visualtype_t* findVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
    for (auto roots = xcb_setup_roots_iterator(setup); roots.rem; xcb_screen_next(&roots)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(roots.data); depths.rem;
             xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == id) return visuals.data;
            }
        }
    }
    return nullptr;
}

int bitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth) return formats.data->bits_per_pixel;
    }
    return 0;
}

bool nativeFormat(const xcb_setup_t* setup, const xcb_visualtype_t* visual, std::uint8_t depth) {
    return visual && bitsPerPixel(setup, depth) == 32 && visual->red_mask == 0xFF0000u &&
           visual->green_mask == 0xFF00u && visual->blue_mask == 0xFFu &&
           setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST && littleEndianHost();
}

bool readPixels(xcb_connection_t* c, xcb_drawable_t drawable, const xcb_visualtype_t& visual,
                std::uint8_t depth, int x, int y, PixelSurface into) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int bpp = bitsPerPixel(setup, depth);
    if (bpp != 16 && bpp != 24 && bpp != 32) return false;
    const int pixelBytes = bpp / 8;
    const bool lsb = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    const Channel red(visual.red_mask), green(visual.green_mask), blue(visual.blue_mask);
    const int width = into.width;
    const int band = std::max(1, (1 << 20) / std::max(1, width * 4));
    for (int top = 0; top < into.height; top += band) {
        const int rows = std::min(band, into.height - top);
        Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y + top), static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(rows), ~0u),
            nullptr));
        if (!image) return false;
        const std::uint8_t* data = xcb_get_image_data(image.get());
        const int length = xcb_get_image_data_length(image.get());
        if (length <= 0 || length % rows != 0) return false;
        const int lineBytes = length / rows;
        if (lineBytes < width * pixelBytes) return false;
        for (int row = 0; row < rows; ++row) {
            const std::uint8_t* from = data + static_cast<std::size_t>(row) * lineBytes;
            std::uint32_t* to = into.row(top + row);
            for (int column = 0; column < width; ++column, from += pixelBytes) {
                std::uint32_t p = 0;
                for (int b = 0; b < pixelBytes; ++b)
                    p |= static_cast<std::uint32_t>(lsb ? from[b] : from[pixelBytes - 1 - b])
                         << (8 * b);
                to[column] = (red.value(p) << 16) | (green.value(p) << 8) | blue.value(p);
            }
        }
    }
    return true;
}

void putPixels(xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc, std::uint8_t depth,
               PixelSurface from, Rect area) {
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, from.width);
    area.bottom = std::min(area.bottom, from.height);
    if (area.empty()) return;
    // A row of the area is sent from its first pixel: the server reads whole rows of the width
    // given, so each band is the area's columns, copied out when the surface is wider.
    const std::size_t rowBytes = static_cast<std::size_t>(area.width()) * 4;
    const std::size_t maxRequest = std::size_t{xcb_get_maximum_request_length(c)} * 4;
    const int rowsPerRequest = std::max<int>(1, static_cast<int>((maxRequest - 64) / rowBytes));
    const bool whole = area.left == 0 && area.width() == from.stride;
    std::unique_ptr<std::uint32_t[]> band;
    if (!whole)
        band.reset(new std::uint32_t[static_cast<std::size_t>(area.width()) *
                                     std::min(rowsPerRequest, area.height())]);
    for (int top = area.top; top < area.bottom; top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, area.bottom - top);
        const std::uint32_t* data = from.row(top);
        if (!whole) {
            for (int row = 0; row < rows; ++row)
                std::memcpy(band.get() + static_cast<std::size_t>(row) * area.width(),
                            from.row(top + row) + area.left, rowBytes);
            data = band.get();
        }
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc,
                      static_cast<std::uint16_t>(area.width()), static_cast<std::uint16_t>(rows),
                      static_cast<std::int16_t>(area.left), static_cast<std::int16_t>(top), 0,
                      depth, static_cast<std::uint32_t>(rows * rowBytes),
                      reinterpret_cast<const std::uint8_t*>(data));
    }
}

}  // namespace vorel::x11
