#pragma once
// The work image in memory that the X server reads itself (MIT-SHM): the pass writes pixels
// there, and a tick hands the server only the rectangles that changed, with no copy through a
// toolkit's backing store.
//
// With two buffers the server copies one tick's picture while the next pass already writes the
// other buffer. The core keeps one address for the whole run, so the buffers trade places behind
// that address: their mappings are moved with their page tables (mremap), never copied or
// mapped afresh.
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/pixel_surface.h"

namespace vorel::qt {

class ShmSurface final {
  public:
    // What a pass writes. kWholePicture: every pixel of the picture, or nothing at all (the
    // whole-screen modes repaint everything from the originals); the pass after a present may
    // then start on the other buffer without bringing it up to date first.
    enum class Passes { kParts, kWholePicture };

    ShmSurface() = default;
    ~ShmSurface();
    ShmSurface(const ShmSurface&) = delete;
    ShmSurface& operator=(const ShmSurface&) = delete;

    // False when the server cannot share memory (a remote display, no MIT-SHM 1.2): the caller
    // then keeps its own memory and paints as usual. kWholePicture asks for two buffers; where
    // they cannot be had (the kernel cannot move shared mappings, a picture too large for the
    // server's 32-bit offsets) there is one, as with kParts.
    bool create(xcb_connection_t* connection, int width, int height,
                Passes passes = Passes::kParts);

    // The same address from create() to the end.
    std::uint32_t* pixels() const { return pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int strideBytes() const { return width_ * 4; }
    int bufferCount() const { return otherAt_ ? 2 : 1; }

    // Puts these rectangles of pixels() onto the window at the same place. On return the next
    // pass may write pixels(): with one buffer the server has read it; with two, pixels() is now
    // the buffer the server read a tick before (the server is done with it), holding the picture
    // before this one until that pass repaints it or complete() brings it up to date.
    void present(xcb_window_t window, std::uint8_t depth, const std::vector<Rect>& changed);

    // Makes pixels() hold the picture last presented, for whoever reads it besides the server
    // (a window's paint after an exposure). Cheap when it does already.
    void complete();

  private:
    void prefault();
    void useGc(xcb_window_t window);
    void waitFor(std::optional<unsigned>& request);
    bool swapBuffers();
    void dropOtherBuffer();

    xcb_connection_t* c_ = nullptr;
    std::uint32_t segment_ = 0;  // xcb_shm_seg_t
    xcb_gcontext_t gc_ = 0;
    xcb_window_t gcWindow_ = 0;
    std::uint32_t* pixels_ = nullptr;
    std::size_t bytes_ = 0;  // of one picture
    std::size_t span_ = 0;   // of one buffer, in the segment and in the address space
    int width_ = 0;
    int height_ = 0;

    // Two buffers only. The buffer behind pixels_ starts at current_ * span_ in the segment;
    // the other is mapped at otherAt_, and spareAt_ is reserved address space for the next swap.
    void* otherAt_ = nullptr;
    void* spareAt_ = nullptr;
    int current_ = 0;
    // The request sent after each buffer's last put: its reply means the server has read it.
    std::optional<unsigned> readBy_[2];
    // pixels_ lacks the picture last presented, which the other buffer holds.
    bool lacking_ = false;
};

}  // namespace vorel::qt
