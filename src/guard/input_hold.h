#pragma once
// The keyboard and pointer grabs, on a connection of their own: the grabs live on the root
// window, so that nothing another client does to a cover window can end them, and this
// connection owns nothing else, so that a client killed for holding grabs loses nothing more.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "x11/xcb_reply.h"

namespace vorel::guard {

struct InputEvent {
    enum class Kind { Key, Move };
    Kind kind = Kind::Key;
    // Key: the keycode, and the modifier state and layout group as XKB puts them in a key event.
    std::uint32_t keycode = 0;
    std::uint32_t keyState = 0;
    // Move: where the pointer is on the default root.
    int x = 0;
    int y = 0;
};

class InputHold final {
  public:
    bool open();
    // Both grabs, retried until the budget is spent (a menu may hold them for a moment).
    // Empty when both are held; otherwise what went wrong, for the user.
    std::string grab(std::chrono::milliseconds budget);
    // One more try for whichever grab is not (or no longer) held. A grab this client holds is
    // simply renewed.
    void regrab();
    bool holdsAll() const { return keyboard_ && pointer_; }
    // Without the grabs, keys still come through the focus on this window.
    void listenOn(xcb_window_t window);

    // Real key presses and pointer moves; synthetic events (XSendEvent) are dropped here.
    std::vector<InputEvent> dispatch();
    // Where the pointer is now, as a move on the default root; none when it is on another screen.
    std::optional<InputEvent> pointerPosition();
    void release();
    bool broken() const;
    int fd() const;

  private:
    void tryGrabs(bool keyboard, bool pointer, int& keyboardStatus, int& pointerStatus);

    xcb_connection_t* c() const { return connection_.get(); }

    x11::Connection connection_;
    xcb_window_t root_ = 0;
    xcb_cursor_t blank_ = 0;
    bool keyboard_ = false;
    bool pointer_ = false;
};

}  // namespace vorel::guard
