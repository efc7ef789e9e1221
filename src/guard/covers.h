#pragma once
// The cover windows: one override-redirect window on every X screen, at the root's full size,
// showing the photograph of that screen as its background, so the X server itself repaints it
// and nothing in this process draws. They are defended here: mapped again, raised again,
// resized with their root, and made anew, on the events that report a change and on a regular
// check for the events that never came.
#include <xcb/xcb.h>

#include <cstdint>

#include "guard/display.h"
#include "guard/photograph.h"

namespace vorel::guard {

class Covers final {
  public:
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
    // Whether the server shows every cover now (a round trip).
    bool allViewable();
    // True once after the default screen's cover was replaced: its children, the picture
    // process's window among them, are gone with the old one.
    bool takeReplaced();
    void flush() { display_.flush(); }
    bool broken() const { return display_.broken(); }
    int fd() const { return display_.fd(); }

    std::uint32_t defaultCover() const;
    int defaultWidth() const;
    int defaultHeight() const;

  private:
    xcb_connection_t* connection() const { return display_.connection(); }
    void createCover(HeldScreen& screen);
    void raise(HeldScreen& screen);
    // What the screen's cover must span now, as the server says.
    Rect measure(const HeldScreen& screen);
    void resize(HeldScreen& screen, const Rect& area);
    void defend(std::uint8_t type, xcb_generic_event_t* event);
    // The cover is gone or taken away: a new one, and word to replace the picture process when
    // it was the default screen's.
    void replace(HeldScreen& screen);

    DisplayHold display_;
    bool replacedDefault_ = false;
};

}  // namespace vorel::guard
