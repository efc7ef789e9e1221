#include "x11/shm_surface.h"

#include <sys/mman.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>

#include "x11/xcb_reply.h"

namespace vorel::x11 {

namespace {

Rect intersect(const Rect& a, const Rect& b) {
    const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return r.empty() ? Rect{} : r;
}

}  // namespace

ShmSurface::~ShmSurface() {
    if (c_ && segment_) {
        xcb_shm_detach(c_, segment_);
        if (gc_) xcb_free_gc(c_, gc_);
        xcb_flush(c_);
    }
}

bool ShmSurface::create(xcb_connection_t* connection, int width, int height) {
    if (c_ || !connection || width <= 0 || height <= 0) return false;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!shm || !shm->present) return false;
    const Reply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
    const bool fds = version && (version->major_version > 1 ||
                                 (version->major_version == 1 && version->minor_version >= 2));
    if (!fds) return false;

    if (!memory_.allocate("vorel-work-image", width, height)) return false;
    // The server gets the descriptor (xcb closes the one it sends); ours is not needed once
    // mapped.
    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    const Error error(xcb_request_check(
        connection, xcb_shm_attach_fd_checked(connection, segment, memory_.takeFd(), 1)));
    if (error) {
        memory_.release();
        return false;
    }
    c_ = connection;
    segment_ = segment;
    if (const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data)
        prefault(*screen);
    return true;
}

// The server maps the memory in on first touch, a page at a time; on a virtual machine that
// makes the first tick of a 4K screen cost over 100 ms, during which the server serves no one.
// Here it is paid before the run starts: the server reads one pixel of every page (a column
// every 4 KiB of a row) into a scrap pixmap.
void ShmSurface::prefault(const xcb_screen_t& screen) {
    if (screen.root_depth != 24 && screen.root_depth != 32) return;
    // Pages that exist already are mapped into the server sixteen at a fault; the photograph
    // would make them here anyway. Older kernels refuse, and the server then makes each one.
    madvise(memory_.pixels(), memory_.bytes(), MADV_POPULATE_WRITE);
    const xcb_pixmap_t scrap = xcb_generate_id(c_);
    xcb_create_pixmap(c_, screen.root_depth, scrap, screen.root, 1,
                      static_cast<std::uint16_t>(height()));
    const xcb_gcontext_t gc = xcb_generate_id(c_);
    xcb_create_gc(c_, gc, scrap, 0, nullptr);
    constexpr int kPixelsAPage = 1024;
    for (int x = 0;; x = std::min(x + kPixelsAPage, width() - 1)) {
        xcb_shm_put_image(c_, scrap, gc, static_cast<std::uint16_t>(width()),
                          static_cast<std::uint16_t>(height()), static_cast<std::uint16_t>(x), 0, 1,
                          static_cast<std::uint16_t>(height()), 0, 0, screen.root_depth,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
        if (x == width() - 1) break;
    }
    xcb_free_gc(c_, gc);
    xcb_free_pixmap(c_, scrap);
    waitForServer();
}

void ShmSurface::present(xcb_window_t window, std::uint8_t depth,
                         const std::vector<Rect>& changed) {
    if (!c_) return;
    const Rect whole{0, 0, width(), height()};
    bool any = false;
    for (const Rect& rect : changed) {
        const Rect area = intersect(rect, whole);
        if (area.empty()) continue;
        if (!gc_ || gcWindow_ != window) {
            if (gc_) xcb_free_gc(c_, gc_);
            gc_ = xcb_generate_id(c_);
            const std::uint32_t noExposures[] = {0};
            xcb_create_gc(c_, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, noExposures);
            gcWindow_ = window;
        }
        any = true;
        xcb_shm_put_image(
            c_, window, gc_, static_cast<std::uint16_t>(width()),
            static_cast<std::uint16_t>(height()), static_cast<std::uint16_t>(area.left),
            static_cast<std::uint16_t>(area.top), static_cast<std::uint16_t>(area.width()),
            static_cast<std::uint16_t>(area.height()), static_cast<std::int16_t>(area.left),
            static_cast<std::int16_t>(area.top), depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
    }
    // Waiting also slows the ticks down to a server that falls behind, instead of flooding it
    // (which would delay everyone's input, the guard's too).
    if (any) waitForServer();
}

// Requests are answered in order, so any reply means the requests before it are done.
void ShmSurface::waitForServer() {
    const Reply<xcb_get_input_focus_reply_t> done(
        xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

}  // namespace vorel::x11
