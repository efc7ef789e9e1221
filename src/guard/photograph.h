#pragma once
// The photograph of the default X screen: taken inside the server before anything is mapped,
// fetched into memory that a child process can map (a memfd of 32-bit pixels 0x00RRGGBB,
// top-down, handed over as a file descriptor rather than taken twice), and put back into the
// server when a lost connection took the server's copy with it.
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>

#include "x11/shared_pixels.h"

namespace vorel::guard {

struct HeldScreen;

// A copy of the screen inside the server, as the screen's picture: no pixel travels before the
// screen is covered.
void takePhotograph(xcb_connection_t* c, HeldScreen& screen);

class Photograph final {
  public:
    // False when no memory could be had; the old contents are gone either way.
    bool allocate(int width, int height) {
        return memory_.allocate("vorel-photograph", width, height);
    }
    // The screen's picture, converted from whatever format the server keeps it in; false when
    // it cannot be had whole.
    bool fetch(xcb_connection_t* c, const HeldScreen& screen);
    // Back into the server as the screen's picture. Only where the server keeps pixels as this
    // program does; elsewhere the screen is left black.
    void upload(xcb_connection_t* c, HeldScreen& screen) const;

    int fd() const { return memory_.fd(); }
    int width() const { return memory_.width(); }
    int height() const { return memory_.height(); }
    int stride() const { return memory_.strideBytes(); }
    std::uint32_t* pixels() const { return memory_.pixels(); }
    bool empty() const { return memory_.empty(); }

  private:
    // Straight into the shared memory by MIT-SHM 1.2, when the server's format is ours.
    bool fetchShared(xcb_connection_t* c, const HeldScreen& screen);

    x11::SharedPixels memory_;
};

}  // namespace vorel::guard
