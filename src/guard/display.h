#pragma once
// The guard's hold on the X display for its covers: a connection of its own, every screen as the
// server has it now, and the claim that says a saver runs on this display. The covers live on
// this connection, apart from the one that holds the grabs, so that a client killed for its
// grabs (XF86ClearGrab) leaves them up.
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "x11/screen_areas.h"
#include "x11/xcb_reply.h"

namespace vorel::guard {

// One X screen as the guard holds it: its root and format, its photograph kept in the server,
// and the cover window over it.
struct HeldScreen {
    xcb_window_t root = 0;
    std::uint8_t depth = 0;
    xcb_visualid_t visual = 0;
    std::uint32_t black = 0;
    int width = 0;
    int height = 0;
    xcb_pixmap_t picture = 0;  // the photograph, or 0 when only black is left
    int pictureWidth = 0;
    int pictureHeight = 0;
    xcb_window_t cover = 0;
};

class DisplayHold final {
  public:
    // A new connection, in place of any before, with every screen at its current size and
    // changes of size reported; false without a display or a screen.
    bool connect();
    // Owns the display's saver selection; false when another saver owns it. Without checking
    // first when `force` (getting it back after a lost connection).
    bool claim(bool force);

    xcb_connection_t* connection() const { return c_.get(); }
    bool broken() const;
    int fd() const;
    void flush();

    std::vector<HeldScreen>& screens() { return screens_; }
    // Nullptr while there is no connection.
    HeldScreen* defaultScreen();
    const HeldScreen* defaultScreen() const;
    HeldScreen* byRoot(xcb_window_t root);
    HeldScreen* byCover(xcb_window_t cover);
    // Asks what the screen's cover must span, the root's size, of the server itself, since
    // events about it may be wrong. The answer is read with take().
    x11::ScreenAreasQuery areas(const HeldScreen& screen) const;
    // The first event code of RandR, 0 without it.
    std::uint8_t randrEvent() const { return randrEvent_; }

  private:
    void disconnect();

    x11::Connection c_;
    std::vector<HeldScreen> screens_;
    std::size_t default_ = 0;
    std::uint8_t randrEvent_ = 0;
    xcb_window_t claimant_ = 0;  // owns the selection that says a saver runs on this display
};

}  // namespace vorel::guard
