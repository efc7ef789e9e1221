#pragma once
// The work image in memory that the X server reads itself (MIT-SHM): the pass writes pixels
// there, and a tick hands the server only the rectangles that changed, with no copy through a
// toolkit's backing store.
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/pixel_surface.h"
#include "x11/shared_pixels.h"

namespace vorel::x11 {

class ShmSurface final {
  public:
    ShmSurface() = default;
    ~ShmSurface();

    // False when the server cannot share memory (a remote display, no MIT-SHM 1.2): the caller
    // then keeps its own memory and paints as usual. On success the server has already mapped
    // in all of the memory.
    bool create(xcb_connection_t* connection, int width, int height);

    std::uint32_t* pixels() const { return memory_.pixels(); }
    int width() const { return memory_.width(); }
    int height() const { return memory_.height(); }
    int strideBytes() const { return memory_.strideBytes(); }

    // Puts these rectangles of pixels() onto the window at the same place (a rectangle reaching
    // outside the picture is cut to it), and returns once the server has read them: the next
    // pass may then write the memory without tearing a frame.
    void present(xcb_window_t window, std::uint8_t depth, const std::vector<Rect>& changed);

  private:
    void prefault(const xcb_screen_t& screen);
    void waitForServer();

    xcb_connection_t* c_ = nullptr;
    std::uint32_t segment_ = 0;  // xcb_shm_seg_t
    xcb_gcontext_t gc_ = 0;
    xcb_window_t gcWindow_ = 0;
    SharedPixels memory_;
};

}  // namespace vorel::x11
