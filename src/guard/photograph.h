#pragma once
// The photograph of the default X screen in memory that a child process can map: a memfd of
// 32-bit pixels 0x00RRGGBB, top-down, handed over as a file descriptor rather than taken twice.
#include <cstddef>
#include <cstdint>

namespace vorel::guard {

class Photograph final {
  public:
    Photograph() = default;
    ~Photograph();
    Photograph(const Photograph&) = delete;
    Photograph& operator=(const Photograph&) = delete;

    // False when no memory could be had; the old contents are gone either way.
    bool allocate(int width, int height);

    int fd() const { return fd_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return width_ * 4; }  // bytes
    std::uint32_t* pixels() const { return pixels_; }
    bool empty() const { return pixels_ == nullptr; }

  private:
    void release();

    int fd_ = -1;
    int width_ = 0;
    int height_ = 0;
    std::uint32_t* pixels_ = nullptr;
    std::size_t bytes_ = 0;
};

}  // namespace vorel::guard
