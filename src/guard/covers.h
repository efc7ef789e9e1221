#pragma once
// The cover windows: one override-redirect window on every X screen, at the root's full size,
// showing the photograph of that screen as its background, so the X server itself repaints it
// and nothing in this process draws. They live on a connection of their own, apart from the one
// that holds the grabs, so that a client killed for its grabs (XF86ClearGrab) leaves them up.
#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "guard/photograph.h"

namespace vorel::guard {

class Covers final {
  public:
    Covers() = default;
    ~Covers();
    Covers(const Covers&) = delete;
    Covers& operator=(const Covers&) = delete;

    enum class Opened { Yes, NoDisplay, AlreadyRunning };
    // Connects, claims the display for this saver, and photographs every screen on the server
    // side, before anything is mapped.
    Opened open();
    // Maps and raises every cover. The screen is covered once this has been flushed.
    void show();
    // The default screen's photograph as pixels for the picture process (after show()).
    bool fetch(Photograph& photo);
    // Gets the covers back after this connection was lost: a new connection, new covers
    // showing the kept photograph of the default screen (black on the others).
    bool reopen(const Photograph& photo);

    // Handles what the server reported.
    void dispatch();
    // Backstop for events that never came: each cover mapped, on top, at full size.
    void check();
    // True once after the default screen's cover was replaced: its children, the picture
    // process's window among them, are gone with the old one.
    bool takeReplaced();
    void flush();
    bool broken() const;
    int fd() const;

    std::uint32_t defaultCover() const;
    int defaultScreen() const { return defaultScreen_; }
    int defaultWidth() const;
    int defaultHeight() const;

  private:
    struct Screen {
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

    bool connect();
    // Owns the display's saver selection; false when another saver owns it. Without checking
    // first when `force` (getting it back after a lost connection).
    bool claim(bool force);
    void photograph(Screen& screen);
    void createCover(Screen& screen);
    void raise(Screen& screen);
    void resize(Screen& screen, int width, int height);
    void upload(Screen& screen, const Photograph& photo);
    Screen* byRoot(xcb_window_t root);
    Screen* byCover(xcb_window_t cover);
    void disconnect();

    xcb_connection_t* c_ = nullptr;
    std::vector<Screen> screens_;
    int defaultScreen_ = 0;
    std::uint8_t randrEvent_ = 0;  // first event code of RandR, 0 without it
    bool replacedDefault_ = false;
    xcb_window_t claimant_ = 0;  // owns the selection that says a saver runs on this display
};

}  // namespace vorel::guard
