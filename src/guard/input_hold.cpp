#include "guard/input_hold.h"

// The XKB header names a field "explicit", which C++ reserves.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>

#include "x11/xcb_reply.h"

namespace vorel::guard {

using x11::Reply;

namespace {

constexpr std::uint16_t kPointerEvents =
    XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE;

std::string grabProblem(const char* device, int status) {
    const char* why = "unknown reason";
    switch (status) {
        case XCB_GRAB_STATUS_ALREADY_GRABBED:
            why = "another client holds it (AlreadyGrabbed)";
            break;
        case XCB_GRAB_STATUS_INVALID_TIME:
            why = "the server refused the grab time (GrabInvalidTime)";
            break;
        case XCB_GRAB_STATUS_NOT_VIEWABLE:
            why = "the window is not viewable (GrabNotViewable)";
            break;
        case XCB_GRAB_STATUS_FROZEN:
            why = "another client froze it (GrabFrozen)";
            break;
        case -1:
            why = "the X server did not answer";
            break;
        default:
            break;
    }
    return std::string("cannot grab the ") + device + ": " + why;
}

}  // namespace

bool InputHold::broken() const { return !c() || xcb_connection_has_error(c()); }
int InputHold::fd() const { return c() ? xcb_get_file_descriptor(c()) : -1; }

bool InputHold::open() {
    connection_.reset();  // the old one goes first, with whatever it still held
    keyboard_ = pointer_ = false;
    int preferred = 0;
    connection_.reset(xcb_connect(nullptr, &preferred));
    if (xcb_connection_has_error(c())) return false;
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(c()));
    for (int i = 0; i < preferred && roots.rem > 1; ++i) xcb_screen_next(&roots);
    if (!roots.rem) return false;
    root_ = roots.data->root;

    // An invisible pointer while the grab lasts: a one-pixel cursor with an empty mask.
    const xcb_pixmap_t empty = xcb_generate_id(c());
    xcb_create_pixmap(c(), 1, empty, root_, 1, 1);
    const xcb_gcontext_t gc = xcb_generate_id(c());
    const std::uint32_t zero[] = {0};
    xcb_create_gc(c(), gc, empty, XCB_GC_FOREGROUND, zero);
    const xcb_rectangle_t pixel = {0, 0, 1, 1};
    xcb_poly_fill_rectangle(c(), empty, gc, 1, &pixel);
    blank_ = xcb_generate_id(c());
    xcb_create_cursor(c(), blank_, empty, empty, 0, 0, 0, 0, 0, 0, 0, 0);
    xcb_free_gc(c(), gc);
    xcb_free_pixmap(c(), empty);

    // A client that has not said it speaks XKB gets key events whose state lacks the layout group
    // (the server folds it away for the old protocol): with two layouts, the second could then
    // never be typed. Saying so is all it takes; the picture process reads the keymap itself.
    Reply<xcb_xkb_use_extension_reply_t>(xcb_xkb_use_extension_reply(
        c(), xcb_xkb_use_extension(c(), XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));

    // A broken grab shows up in "ungrab" mode: the keyboard's as focus leaving the root, the
    // pointer's as the pointer crossing from the root to where it is. That is how the guard learns
    // of it at once, without asking the server on a timer.
    const std::uint32_t events[] = {XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_ENTER_WINDOW |
                                    XCB_EVENT_MASK_LEAVE_WINDOW};
    xcb_change_window_attributes(c(), root_, XCB_CW_EVENT_MASK, events);
    xcb_flush(c());
    return !broken();
}

// Both requests go out before either answer is awaited: one round trip to the server, not two.
void InputHold::tryGrabs(bool keyboard, bool pointer, int& keyboardStatus, int& pointerStatus) {
    xcb_grab_keyboard_cookie_t k{};
    xcb_grab_pointer_cookie_t p{};
    if (keyboard)
        k = xcb_grab_keyboard(c(), 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                              XCB_GRAB_MODE_ASYNC);
    if (pointer)
        p = xcb_grab_pointer(c(), 0, root_, kPointerEvents, XCB_GRAB_MODE_ASYNC,
                             XCB_GRAB_MODE_ASYNC, XCB_NONE, blank_, XCB_CURRENT_TIME);
    if (keyboard) {
        Reply<xcb_grab_keyboard_reply_t> reply(xcb_grab_keyboard_reply(c(), k, nullptr));
        keyboardStatus = reply ? reply->status : -1;
        keyboard_ = keyboardStatus == XCB_GRAB_STATUS_SUCCESS;
    }
    if (pointer) {
        Reply<xcb_grab_pointer_reply_t> reply(xcb_grab_pointer_reply(c(), p, nullptr));
        pointerStatus = reply ? reply->status : -1;
        pointer_ = pointerStatus == XCB_GRAB_STATUS_SUCCESS;
    }
}

std::string InputHold::grab(std::chrono::milliseconds budget) {
    if (broken()) return grabProblem("keyboard", -1);
    int keyboardStatus = 0;
    int pointerStatus = 0;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    for (;;) {
        tryGrabs(!keyboard_, !pointer_, keyboardStatus, pointerStatus);
        if (holdsAll() || std::chrono::steady_clock::now() >= deadline || broken()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string problem;
    if (!keyboard_) problem = grabProblem("keyboard", keyboardStatus);
    if (!pointer_) {
        if (!problem.empty()) problem += "; ";
        problem += grabProblem("pointer", pointerStatus);
    }
    return problem;
}

std::optional<InputEvent> InputHold::pointerPosition() {
    if (!c() || broken()) return std::nullopt;
    Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(c(), xcb_query_pointer(c(), root_), nullptr));
    if (!reply || !reply->same_screen) return std::nullopt;
    return InputEvent{InputEvent::Kind::Move, 0, 0, reply->root_x, reply->root_y};
}

void InputHold::regrab() {
    if (broken()) return;
    int ignored = 0;
    tryGrabs(true, true, ignored, ignored);
}

void InputHold::listenOn(xcb_window_t window) {
    if (broken() || !window) return;
    const std::uint32_t events[] = {XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_POINTER_MOTION};
    xcb_change_window_attributes(c(), window, XCB_CW_EVENT_MASK, events);
    xcb_set_input_focus(c(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(c());
}

std::vector<InputEvent> InputHold::dispatch() {
    std::vector<InputEvent> input;
    if (broken()) return input;
    bool lost = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c())) {
        Reply<xcb_generic_event_t> owned(event);
        // Anything sent by a client rather than made by the server is not the user's.
        if (event->response_type & 0x80) continue;
        switch (event->response_type) {
            case XCB_KEY_PRESS: {
                auto* e = reinterpret_cast<xcb_key_press_event_t*>(event);
                input.push_back({InputEvent::Kind::Key, e->detail, e->state, 0, 0});
                break;
            }
            case XCB_MOTION_NOTIFY: {
                auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(event);
                if (e->root == root_)
                    input.push_back({InputEvent::Kind::Move, 0, 0, e->root_x, e->root_y});
                break;
            }
            case XCB_FOCUS_OUT: {
                auto* e = reinterpret_cast<xcb_focus_out_event_t*>(event);
                if (e->mode == XCB_NOTIFY_MODE_UNGRAB) lost = true;
                break;
            }
            case XCB_ENTER_NOTIFY:
            case XCB_LEAVE_NOTIFY: {
                auto* e = reinterpret_cast<xcb_enter_notify_event_t*>(event);
                if (e->mode == XCB_NOTIFY_MODE_UNGRAB) lost = true;
                break;
            }
            default:
                break;
        }
    }
    if (lost) regrab();
    xcb_flush(c());
    return input;
}

void InputHold::release() {
    if (broken()) return;
    xcb_ungrab_keyboard(c(), XCB_CURRENT_TIME);
    xcb_ungrab_pointer(c(), XCB_CURRENT_TIME);
    xcb_flush(c());
    keyboard_ = pointer_ = false;
}

}  // namespace vorel::guard
