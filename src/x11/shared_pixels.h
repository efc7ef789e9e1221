#pragma once
// Pixels in memory that another process can map as well: a memfd of 32-bit pixels, top-down,
// rows without padding. The guard hands the photograph over this way, and the X server reads the
// picture process's work image from it.
#include <cstddef>
#include <cstdint>

namespace vorel::x11 {

class SharedPixels final {
  public:
    SharedPixels() = default;
    ~SharedPixels();
    SharedPixels(const SharedPixels&) = delete;
    SharedPixels& operator=(const SharedPixels&) = delete;

    // `name` shows in /proc/PID/fd. False when no memory could be had; the old contents are gone
    // either way.
    bool allocate(const char* name, int width, int height);
    void release();

    // The descriptor, close-on-exec; -1 once taken or when nothing is allocated.
    int fd() const { return fd_; }
    // The caller owns the descriptor from now on (xcb closes one it sends); the mapping stays.
    int takeFd();

    std::uint32_t* pixels() const { return pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int strideBytes() const { return width_ * 4; }
    std::size_t bytes() const { return bytes_; }
    bool empty() const { return pixels_ == nullptr; }

  private:
    int fd_ = -1;
    int width_ = 0;
    int height_ = 0;
    std::uint32_t* pixels_ = nullptr;
    std::size_t bytes_ = 0;
};

}  // namespace vorel::x11
