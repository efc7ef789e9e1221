#include "guard/photograph.h"

#include <unistd.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "guard/display.h"
#include "guard/xcb_reply.h"

namespace vorel::guard {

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

bool littleEndianHost() {
    const std::uint32_t probe = 1;
    std::uint8_t first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// Pixels the server keeps as this program does (32 bits, 0x00RRGGBB, lowest byte first): they
// move between its memory and ours as they are.
bool nativeFormat(const xcb_setup_t* setup, const xcb_visualtype_t* visual, std::uint8_t depth) {
    return visual && bitsPerPixel(setup, depth) == 32 && visual->red_mask == 0xFF0000u &&
           visual->green_mask == 0xFF00u && visual->blue_mask == 0xFFu &&
           setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST && littleEndianHost();
}

}  // namespace

void takePhotograph(xcb_connection_t* c, HeldScreen& screen) {
    screen.picture = xcb_generate_id(c);
    xcb_create_pixmap(c, screen.depth, screen.picture, screen.root,
                      static_cast<std::uint16_t>(screen.width),
                      static_cast<std::uint16_t>(screen.height));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const std::uint32_t values[] = {XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0};
    xcb_create_gc(c, gc, screen.picture, XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES, values);
    xcb_copy_area(c, screen.root, screen.picture, gc, 0, 0, 0, 0,
                  static_cast<std::uint16_t>(screen.width),
                  static_cast<std::uint16_t>(screen.height));
    xcb_free_gc(c, gc);
    screen.pictureWidth = screen.width;
    screen.pictureHeight = screen.height;
}

bool Photograph::fetch(xcb_connection_t* c, const HeldScreen& screen) {
    if (!screen.picture || !allocate(screen.pictureWidth, screen.pictureHeight)) return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_visualtype_t* visual = findVisual(setup, screen.visual);
    if (!visual) return false;
    if (nativeFormat(setup, visual, screen.depth) && fetchShared(c, screen)) return true;

    // Otherwise through the protocol, a band of rows at a time to keep the replies small.
    const int bpp = bitsPerPixel(setup, screen.depth);
    const Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
    const int band = std::max(1, (1 << 20) / std::max(1, width() * 4));
    for (int top = 0; top < height(); top += band) {
        const int rows = std::min(band, height() - top);
        Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.picture, 0,
                          static_cast<std::int16_t>(top), static_cast<std::uint16_t>(width()),
                          static_cast<std::uint16_t>(rows), ~0u),
            nullptr));
        if (!image) return false;
        const std::uint8_t* data = xcb_get_image_data(image.get());
        const int length = xcb_get_image_data_length(image.get());
        if (rows <= 0 || length <= 0 || length % rows != 0) return false;
        const int lineBytes = length / rows;
        const int pixelBytes = bpp / 8;
        if ((bpp != 16 && bpp != 24 && bpp != 32) || lineBytes < width() * pixelBytes) return false;
        const bool lsb = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        for (int y = 0; y < rows; ++y) {
            const std::uint8_t* from = data + static_cast<std::size_t>(y) * lineBytes;
            std::uint32_t* to =
                pixels() + static_cast<std::size_t>(top + y) * static_cast<std::size_t>(width());
            for (int x = 0; x < width(); ++x, from += pixelBytes) {
                std::uint32_t p = 0;
                for (int b = 0; b < pixelBytes; ++b)
                    p |= static_cast<std::uint32_t>(lsb ? from[b] : from[pixelBytes - 1 - b])
                         << (8 * b);
                to[x] = (red.value(p) << 16) | (green.value(p) << 8) | blue.value(p);
            }
        }
    }
    return true;
}

bool Photograph::fetchShared(xcb_connection_t* c, const HeldScreen& screen) {
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    Reply<xcb_shm_query_version_reply_t> version(
        shm && shm->present ? xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr)
                            : nullptr);
    // Images into memory handed over as a descriptor came with version 1.2.
    const bool takesDescriptors =
        version && (version->major_version > 1 ||
                    (version->major_version == 1 && version->minor_version >= 2));
    if (!takesDescriptors) return false;
    const int handed = dup(fd());  // xcb closes what it sends
    if (handed < 0) return false;
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    xcb_shm_attach_fd(c, segment, handed, 0);
    // In bands, all sent at once: the server serves other clients between them instead of being
    // held by one request the size of the screen.
    constexpr int kBandRows = 128;
    std::vector<xcb_shm_get_image_cookie_t> bands;
    for (int top = 0; top < height(); top += kBandRows) {
        const int rows = std::min(kBandRows, height() - top);
        bands.push_back(xcb_shm_get_image(
            c, screen.picture, 0, static_cast<std::int16_t>(top),
            static_cast<std::uint16_t>(width()), static_cast<std::uint16_t>(rows), ~0u,
            XCB_IMAGE_FORMAT_Z_PIXMAP, segment,
            static_cast<std::uint32_t>(top) * static_cast<std::uint32_t>(stride())));
    }
    bool complete = true;
    for (const auto& band : bands) {
        Reply<xcb_shm_get_image_reply_t> image(xcb_shm_get_image_reply(c, band, nullptr));
        complete = complete && image;
    }
    xcb_shm_detach(c, segment);
    return complete;
}

void Photograph::upload(xcb_connection_t* c, HeldScreen& screen) const {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const bool native = nativeFormat(setup, findVisual(setup, screen.visual), screen.depth);
    if (!native || empty()) return;  // black will do
    screen.picture = xcb_generate_id(c);
    screen.pictureWidth = width();
    screen.pictureHeight = height();
    xcb_create_pixmap(c, screen.depth, screen.picture, screen.root,
                      static_cast<std::uint16_t>(width()), static_cast<std::uint16_t>(height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, screen.picture, 0, nullptr);
    const std::size_t maxRequest = std::size_t{xcb_get_maximum_request_length(c)} * 4;
    const int rowsPerRequest =
        std::max<int>(1, static_cast<int>((maxRequest - 64) / static_cast<std::size_t>(stride())));
    for (int top = 0; top < height(); top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, height() - top);
        xcb_put_image(
            c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.picture, gc, static_cast<std::uint16_t>(width()),
            static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0, screen.depth,
            static_cast<std::uint32_t>(rows * stride()),
            reinterpret_cast<const std::uint8_t*>(
                pixels() + static_cast<std::size_t>(top) * static_cast<std::size_t>(width())));
    }
    xcb_free_gc(c, gc);
}

}  // namespace vorel::guard
