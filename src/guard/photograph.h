#pragma once
// The photograph of the default X screen: taken inside the server before anything is mapped,
// fetched into memory that a child process can map (a memfd of 32-bit pixels 0x00RRGGBB,
// top-down, handed over as a file descriptor rather than taken twice), and put back into the
// server when a lost connection took the server's copy with it.
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>

namespace vorel::guard {

struct HeldScreen;

// A copy of the screen inside the server, as the screen's picture: no pixel travels before the
// screen is covered.
void takePhotograph(xcb_connection_t* c, HeldScreen& screen);

class Photograph final {
  public:
    Photograph() = default;
    ~Photograph();
    Photograph(const Photograph&) = delete;
    Photograph& operator=(const Photograph&) = delete;

    // False when no memory could be had; the old contents are gone either way.
    bool allocate(int width, int height);
    // The screen's picture, converted from whatever format the server keeps it in; false when
    // it cannot be had whole.
    bool fetch(xcb_connection_t* c, const HeldScreen& screen);
    // Back into the server as the screen's picture. Only where the server keeps pixels as this
    // program does; elsewhere the screen is left black.
    void upload(xcb_connection_t* c, HeldScreen& screen) const;

    int fd() const { return fd_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return width_ * 4; }  // bytes
    std::uint32_t* pixels() const { return pixels_; }
    bool empty() const { return pixels_ == nullptr; }

  private:
    void release();
    // Straight into the shared memory by MIT-SHM 1.2, when the server's format is ours.
    bool fetchShared(xcb_connection_t* c, const HeldScreen& screen);

    int fd_ = -1;
    int width_ = 0;
    int height_ = 0;
    std::uint32_t* pixels_ = nullptr;
    std::size_t bytes_ = 0;
};

}  // namespace vorel::guard
