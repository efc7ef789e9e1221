#include "guard/photograph.h"

#include <unistd.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "guard/display.h"
#include "x11/drawable_pixels.h"
#include "x11/xcb_reply.h"

namespace vorel::guard {

using x11::Reply;

using x11::findVisual;
using x11::nativeFormat;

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

    // Otherwise through the protocol.
    return x11::readPixels(c, screen.picture, *visual, screen.depth, 0, 0,
                           PixelSurface{pixels(), width(), height(), width()});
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
    x11::putPixels(c, screen.picture, gc, screen.depth,
                   PixelSurface{pixels(), width(), height(), width()},
                   Rect{0, 0, width(), height()});
    xcb_free_gc(c, gc);
}

}  // namespace vorel::guard
