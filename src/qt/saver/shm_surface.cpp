#include "qt/saver/shm_surface.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace vorel::qt {

namespace {

// What one page-table page maps on x86-64. A move whose both ends are aligned to it hands over
// whole page-table pages; any other move, or a fresh mapping, sets the entries up page by page,
// and on a virtual machine each page then costs a fault when the pass first writes it.
constexpr std::size_t kTableSpan = std::size_t{2} << 20;

constexpr int kReserveFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;

// Address space of `bytes` (a multiple of kTableSpan) on a kTableSpan boundary, mapped to
// nothing: no other mapping of this process can land there.
void* reserveAligned(std::size_t bytes) {
    const std::size_t padded = bytes + kTableSpan;
    void* raw = mmap(nullptr, padded, PROT_NONE, kReserveFlags, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kTableSpan - 1) & ~(kTableSpan - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const std::uintptr_t end = aligned + bytes;
    if (start + padded > end) munmap(reinterpret_cast<void*>(end), start + padded - end);
    return reinterpret_cast<void*>(aligned);
}

Rect intersect(const Rect& a, const Rect& b) {
    const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return r.empty() ? Rect{} : r;
}

}  // namespace

ShmSurface::~ShmSurface() {
    if (c_) {
        for (const auto& request : readBy_)
            if (request) xcb_discard_reply(c_, *request);
        xcb_shm_detach(c_, segment_);
        if (gc_) xcb_free_gc(c_, gc_);
        xcb_flush(c_);
    }
    if (pixels_) munmap(pixels_, span_);
    dropOtherBuffer();
}

bool ShmSurface::create(xcb_connection_t* connection, int width, int height, Passes passes) {
    if (c_ || !connection || width <= 0 || height <= 0) return false;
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
    std::size_t span = bytes;
    void* places[3] = {nullptr, nullptr, nullptr};  // this buffer, the other, the spare
    if (passes == Passes::kWholePicture) {
        // The second buffer starts one span into the segment, an offset the server takes as
        // 32 bits.
        const std::size_t aligned = (bytes + kTableSpan - 1) / kTableSpan * kTableSpan;
        if (aligned <= std::numeric_limits<std::uint32_t>::max()) {
            for (void*& place : places) place = reserveAligned(aligned);
            if (places[0] && places[1] && places[2]) {
                span = aligned;
            } else {
                for (void*& place : places)
                    if (place) munmap(std::exchange(place, nullptr), aligned);
            }
        }
    }
    const bool two = places[0] != nullptr;
    auto giveUp = [&](int fd) {
        if (fd >= 0) close(fd);
        for (void* place : places)
            if (place) munmap(place, span);
        return false;
    };

    const int fd = memfd_create("vorel-work-image", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(two ? 2 * span : span)) != 0) return giveUp(fd);
    const int fixed = two ? MAP_FIXED : 0;
    void* mapped = mmap(places[0], span, PROT_READ | PROT_WRITE, MAP_SHARED | fixed, fd, 0);
    if (mapped == MAP_FAILED) return giveUp(fd);
    places[0] = mapped;
    if (two && mmap(places[1], span, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd,
                    static_cast<off_t>(span)) == MAP_FAILED)
        return giveUp(fd);
    // The server gets its own descriptor (xcb closes the one it sends); ours is not needed once
    // mapped.
    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    xcb_generic_error_t* error =
        xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, segment, fd, 1));
    if (error) {
        std::free(error);
        return giveUp(-1);
    }
    c_ = connection;
    segment_ = segment;
    pixels_ = static_cast<std::uint32_t*>(places[0]);
    otherAt_ = places[1];
    spareAt_ = places[2];
    bytes_ = bytes;
    span_ = span;
    width_ = width;
    height_ = height;
    // A kernel that cannot move shared mappings says so now, before any picture is in them.
    if (two && !swapBuffers()) dropOtherBuffer();
    prefault();
    return true;
}

// Memory is mapped in on first touch, a page at a time, on both sides of the segment; on a
// virtual machine that costs the first tick of a 4K screen over 100 ms, during which the server
// serves no one. Here it is paid at the start instead: the server reads one pixel of every page
// (a column every 4 KiB of a row) into a scrap pixmap.
void ShmSurface::prefault() {
    if (otherAt_) std::memset(otherAt_, 0, bytes_);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    if (!screen || (screen->root_depth != 24 && screen->root_depth != 32)) return;
    const xcb_pixmap_t scrap = xcb_generate_id(c_);
    xcb_create_pixmap(c_, screen->root_depth, scrap, screen->root, 1,
                      static_cast<std::uint16_t>(height_));
    const xcb_gcontext_t gc = xcb_generate_id(c_);
    xcb_create_gc(c_, gc, scrap, 0, nullptr);
    constexpr int kPixelsAPage = 1024;
    for (int buffer = 0; buffer < bufferCount(); ++buffer) {
        for (int x = 0;; x = std::min(x + kPixelsAPage, width_ - 1)) {
            xcb_shm_put_image(c_, scrap, gc, static_cast<std::uint16_t>(width_),
                              static_cast<std::uint16_t>(height_), static_cast<std::uint16_t>(x), 0,
                              1, static_cast<std::uint16_t>(height_), 0, 0, screen->root_depth,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_,
                              static_cast<std::uint32_t>(static_cast<std::size_t>(buffer) * span_));
            if (x == width_ - 1) break;
        }
    }
    xcb_free_gc(c_, gc);
    xcb_free_pixmap(c_, scrap);
    std::optional<unsigned> done = xcb_get_input_focus(c_).sequence;
    waitFor(done);
}

void ShmSurface::useGc(xcb_window_t window) {
    if (gc_ && gcWindow_ == window) return;
    if (gc_) xcb_free_gc(c_, gc_);
    gc_ = xcb_generate_id(c_);
    const std::uint32_t noExposures[] = {0};
    xcb_create_gc(c_, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, noExposures);
    gcWindow_ = window;
}

void ShmSurface::present(xcb_window_t window, std::uint8_t depth,
                         const std::vector<Rect>& changed) {
    if (!c_) return;
    const Rect whole{0, 0, width_, height_};
    bool any = false;
    [[maybe_unused]] bool all = false;
    for (const Rect& rect : changed) {
        const Rect area = intersect(rect, whole);
        if (area.empty()) continue;
        if (!any) useGc(window);
        any = true;
        all = all || area == whole;
        xcb_shm_put_image(
            c_, window, gc_, static_cast<std::uint16_t>(width_),
            static_cast<std::uint16_t>(height_), static_cast<std::uint16_t>(area.left),
            static_cast<std::uint16_t>(area.top), static_cast<std::uint16_t>(area.width()),
            static_cast<std::uint16_t>(area.height()), static_cast<std::int16_t>(area.left),
            static_cast<std::int16_t>(area.top), depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_,
            static_cast<std::uint32_t>(static_cast<std::size_t>(current_) * span_));
    }
    // A pass that changed nothing wrote nothing: pixels() is as it was.
    if (!any) return;
    // Requests are answered in order, so this one's reply says the puts have been read.
    readBy_[current_] = xcb_get_input_focus(c_).sequence;
    xcb_flush(c_);
    if (!otherAt_) {
        // The next pass writes this very memory. Waiting here also slows the ticks down to a
        // server that falls behind, instead of flooding it (which would delay everyone's input,
        // the guard's too).
        waitFor(readBy_[current_]);
        return;
    }
    // Two buffers take only passes that repaint everything: a pass that wrote part of the
    // picture would have left the rest of this buffer as it was two ticks ago.
    assert(all);
    // Moving the mappings touches no pixel, so it goes on while the server still reads.
    if (!swapBuffers()) {
        waitFor(readBy_[current_]);
        dropOtherBuffer();
        return;
    }
    lacking_ = true;
    // The buffer now at pixels() was put a tick ago, while this pass ran; the next pass may
    // write it once the server has read it. At most one put is then in flight.
    waitFor(readBy_[current_]);
}

void ShmSurface::complete() {
    if (!lacking_) return;
    // The other buffer may be in the middle of being read by the server; reading it too is fine.
    std::memcpy(pixels_, otherAt_, bytes_);
    lacking_ = false;
}

void ShmSurface::waitFor(std::optional<unsigned>& request) {
    if (!request) return;
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus_cookie_t{*request}, nullptr));
    request.reset();
}

// The buffer at pixels_ moves to the spare place and the other one takes its place. pixels_
// stays mapped all along (the first move leaves its mapping, emptied, behind), so no mapping of
// another thread can land there in between.
bool ShmSurface::swapBuffers() {
    if (!spareAt_) return false;
    const int move = MREMAP_MAYMOVE | MREMAP_FIXED;
    if (mremap(pixels_, span_, span_, move | MREMAP_DONTUNMAP, spareAt_) == MAP_FAILED)
        return false;
    if (mremap(otherAt_, span_, span_, move, pixels_) == MAP_FAILED) {
        // pixels_ still maps this buffer; the spare place is reserved again.
        mmap(spareAt_, span_, PROT_NONE, kReserveFlags | MAP_FIXED, -1, 0);
        return false;
    }
    void* vacated = std::exchange(otherAt_, spareAt_);
    // The place the other buffer left becomes the spare, unless another thread mapped something
    // there in the meantime: then fresh address space serves.
    void* again = mmap(vacated, span_, PROT_NONE, kReserveFlags | MAP_FIXED_NOREPLACE, -1, 0);
    if (again != vacated) {
        if (again != MAP_FAILED) munmap(again, span_);
        again = reserveAligned(span_);
    }
    spareAt_ = again;
    current_ ^= 1;
    return true;
}

void ShmSurface::dropOtherBuffer() {
    if (otherAt_) munmap(std::exchange(otherAt_, nullptr), span_);
    if (spareAt_) munmap(std::exchange(spareAt_, nullptr), span_);
    lacking_ = false;
}

}  // namespace vorel::qt
