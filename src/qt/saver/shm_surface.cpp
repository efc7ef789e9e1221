#include "qt/saver/shm_surface.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <cstdlib>

namespace vorel::qt {

ShmSurface::~ShmSurface() {
    if (c_ && segment_) {
        xcb_shm_detach(c_, segment_);
        if (gc_) xcb_free_gc(c_, gc_);
        xcb_flush(c_);
    }
    if (pixels_) munmap(pixels_, bytes_);
}

bool ShmSurface::create(xcb_connection_t* connection, int width, int height) {
    if (!connection || width <= 0 || height <= 0) return false;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!shm || !shm->present) return false;
    xcb_shm_query_version_reply_t* version =
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
    const bool fds = version && (version->major_version > 1 ||
                                 (version->major_version == 1 && version->minor_version >= 2));
    std::free(version);
    if (!fds) return false;

    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    const int fd = memfd_create("vorel-work-image", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* mapped = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        close(fd);
        return false;
    }
    // The server gets its own descriptor (xcb closes the one it sends); ours is not needed once
    // mapped.
    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    xcb_generic_error_t* error =
        xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, segment, fd, 1));
    if (error) {
        std::free(error);
        munmap(mapped, bytes);
        return false;
    }
    c_ = connection;
    segment_ = segment;
    pixels_ = static_cast<std::uint32_t*>(mapped);
    bytes_ = bytes;
    width_ = width;
    height_ = height;
    return true;
}

void ShmSurface::put(xcb_window_t window, std::uint8_t depth, const Rect& area) {
    if (!c_ || area.empty()) return;
    if (!gc_ || gcWindow_ != window) {
        if (gc_) xcb_free_gc(c_, gc_);
        gc_ = xcb_generate_id(c_);
        const std::uint32_t noExposures[] = {0};
        xcb_create_gc(c_, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, noExposures);
        gcWindow_ = window;
    }
    xcb_shm_put_image(
        c_, window, gc_, static_cast<std::uint16_t>(width_), static_cast<std::uint16_t>(height_),
        static_cast<std::uint16_t>(area.left), static_cast<std::uint16_t>(area.top),
        static_cast<std::uint16_t>(area.width()), static_cast<std::uint16_t>(area.height()),
        static_cast<std::int16_t>(area.left), static_cast<std::int16_t>(area.top), depth,
        XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
}

// Waits until the server has taken the pixels: the next pass may then write the memory without
// tearing a frame, and a server that falls behind slows the ticks down instead of being flooded
// (which would delay everyone's input, the guard's too).
void ShmSurface::flush() {
    if (!c_) return;
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

}  // namespace vorel::qt
