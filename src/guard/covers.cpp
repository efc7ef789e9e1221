#include "guard/covers.h"

#include <xcb/randr.h>

#include <cstdlib>
#include <vector>

#include "x11/xcb_reply.h"

namespace vorel::guard {

using x11::Reply;

namespace {

constexpr char kTitle[] = "Vorel Screensaver";
// WM_CLASS: instance and class, each ending in a zero byte.
constexpr char kClass[] = "vorel-screensaver\0Vorel-screensaver";

constexpr std::uint32_t kCoverEvents =
    XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_VISIBILITY_CHANGE;

}  // namespace

std::uint32_t Covers::defaultCover() const {
    const HeldScreen* screen = display_.defaultScreen();
    return screen ? screen->cover : 0;
}
int Covers::defaultWidth() const {
    const HeldScreen* screen = display_.defaultScreen();
    return screen ? screen->width : 0;
}
int Covers::defaultHeight() const {
    const HeldScreen* screen = display_.defaultScreen();
    return screen ? screen->height : 0;
}

Covers::Opened Covers::open() {
    if (!display_.connect()) return Opened::NoDisplay;
    if (!display_.claim(false)) return Opened::AlreadyRunning;
    for (HeldScreen& screen : display_.screens()) takePhotograph(connection(), screen);
    return broken() ? Opened::NoDisplay : Opened::Yes;
}

bool Covers::fetch(Photograph& photo) {
    const HeldScreen* screen = display_.defaultScreen();
    if (broken() || !screen) return false;
    return photo.fetch(connection(), *screen);
}

bool Covers::reopen(const Photograph& photo) {
    if (!display_.connect()) return false;
    display_.claim(true);
    photo.upload(connection(), *display_.defaultScreen());
    show();
    replacedDefault_ = true;
    return !broken();
}

void Covers::createCover(HeldScreen& screen) {
    xcb_connection_t* const c = connection();
    screen.cover = xcb_generate_id(c);
    const std::uint32_t background = screen.picture ? screen.picture : screen.black;
    const std::uint32_t values[] = {background, 1, kCoverEvents};
    const std::uint32_t mask = (screen.picture ? XCB_CW_BACK_PIXMAP : XCB_CW_BACK_PIXEL) |
                               XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
    const x11::Error error(xcb_request_check(
        c, xcb_create_window_checked(c, screen.depth, screen.cover, screen.root, 0, 0,
                                     static_cast<std::uint16_t>(screen.width),
                                     static_cast<std::uint16_t>(screen.height), 0,
                                     XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.visual, mask, values)));
    if (error) {
        // Another client freed the photograph: black still covers.
        screen.picture = 0;
        const std::uint32_t black[] = {screen.black, 1, kCoverEvents};
        xcb_create_window(c, screen.depth, screen.cover, screen.root, 0, 0,
                          static_cast<std::uint16_t>(screen.width),
                          static_cast<std::uint16_t>(screen.height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, black);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen.cover, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                        8, sizeof kTitle - 1, kTitle);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen.cover, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                        8, sizeof kClass, kClass);
    xcb_map_window(c, screen.cover);
    raise(screen);
}

void Covers::replace(HeldScreen& screen) {
    if (&screen == display_.defaultScreen()) replacedDefault_ = true;
    createCover(screen);
}

void Covers::raise(HeldScreen& screen) {
    if (!screen.cover) return;
    const std::uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(connection(), screen.cover, XCB_CONFIG_WINDOW_STACK_MODE, above);
}

void Covers::show() {
    for (HeldScreen& screen : display_.screens())
        if (!screen.cover) createCover(screen);
    display_.flush();
}

Rect Covers::measure(const HeldScreen& screen) { return display_.areas(screen).take().covered(); }

// A grown root gets a bigger background: the photograph where it was, black around it.
void Covers::resize(HeldScreen& screen, const Rect& area) {
    const int width = area.width();
    const int height = area.height();
    if (area.empty() || (width == screen.width && height == screen.height)) return;
    xcb_connection_t* const c = connection();
    screen.width = width;
    screen.height = height;
    const xcb_pixmap_t grown = xcb_generate_id(c);
    xcb_create_pixmap(c, screen.depth, grown, screen.root, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const std::uint32_t values[] = {screen.black, 0};
    xcb_create_gc(c, gc, grown, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
    const xcb_rectangle_t all = {0, 0, static_cast<std::uint16_t>(width),
                                 static_cast<std::uint16_t>(height)};
    xcb_poly_fill_rectangle(c, grown, gc, 1, &all);
    if (screen.picture) {
        xcb_copy_area(c, screen.picture, grown, gc, 0, 0, 0, 0,
                      static_cast<std::uint16_t>(screen.pictureWidth),
                      static_cast<std::uint16_t>(screen.pictureHeight));
        xcb_free_pixmap(c, screen.picture);
    }
    xcb_free_gc(c, gc);
    screen.picture = grown;
    screen.pictureWidth = width;
    screen.pictureHeight = height;
    if (screen.cover) {
        xcb_change_window_attributes(c, screen.cover, XCB_CW_BACK_PIXMAP, &grown);
        const std::uint32_t geometry[] = {0, 0, static_cast<std::uint32_t>(width),
                                          static_cast<std::uint32_t>(height)};
        xcb_configure_window(c, screen.cover,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             geometry);
        xcb_clear_area(c, 0, screen.cover, 0, 0, 0, 0);
        raise(screen);
    }
}

bool Covers::takeReplaced() {
    const bool replaced = replacedDefault_;
    replacedDefault_ = false;
    return replaced;
}

void Covers::dispatch() {
    if (broken()) return;
    xcb_connection_t* const c = connection();
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        Reply<xcb_generic_event_t> owned(event);
        // What a client sent is no news of the server: acting on a forged DestroyNotify would
        // replace the picture process over and over.
        if (event->response_type & 0x80) continue;
        const std::uint8_t type = event->response_type;
        const std::uint8_t randr = display_.randrEvent();
        if (randr && type == randr + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
            auto* change = reinterpret_cast<xcb_randr_screen_change_notify_event_t*>(event);
            // The notification's size is before rotation; the server's own answer is the truth.
            if (HeldScreen* screen = display_.byRoot(change->root))
                resize(*screen, measure(*screen));
            continue;
        }
        switch (type) {
            case XCB_CONFIGURE_NOTIFY: {
                auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                if (HeldScreen* screen = display_.byRoot(e->window)) {
                    // Not the event's size: Xephyr with two Xinerama heads gives the first
                    // head's alone, and the second would show the desktop.
                    resize(*screen, measure(*screen));
                } else if (HeldScreen* screen = display_.byCover(e->window)) {
                    // Our own restacking lands here too: only a changed geometry is answered.
                    if (e->x != 0 || e->y != 0 || e->width != screen->width ||
                        e->height != screen->height) {
                        const std::uint32_t geometry[] = {
                            0, 0, static_cast<std::uint32_t>(screen->width),
                            static_cast<std::uint32_t>(screen->height)};
                        xcb_configure_window(c, screen->cover,
                                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                                 XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                             geometry);
                        raise(*screen);
                    }
                } else if (HeldScreen* screen = display_.byRoot(e->event)) {
                    raise(*screen);  // someone else moved or restacked a top-level window
                }
                break;
            }
            default:
                defend(type, event);
                break;
        }
    }
    xcb_flush(c);
}

// What another client did to a cover or above it (mapped, restacked, unmapped, reparented or
// destroyed a window, or covered ours) is undone.
void Covers::defend(std::uint8_t type, xcb_generic_event_t* event) {
    xcb_connection_t* const c = connection();
    switch (type) {
        case XCB_MAP_NOTIFY: {
            auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (display_.byCover(e->window)) break;
            if (HeldScreen* screen = display_.byRoot(e->event)) raise(*screen);
            break;
        }
        case XCB_CIRCULATE_NOTIFY: {
            auto* e = reinterpret_cast<xcb_circulate_notify_event_t*>(event);
            if (HeldScreen* screen = display_.byRoot(e->event)) raise(*screen);
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            auto* e = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
            if (HeldScreen* screen = display_.byCover(e->window)) {
                xcb_map_window(c, screen->cover);
                raise(*screen);
            }
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            auto* e = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
            HeldScreen* screen = display_.byCover(e->window);
            if (screen && e->parent != screen->root) {
                xcb_reparent_window(c, screen->cover, screen->root, 0, 0);
                xcb_map_window(c, screen->cover);
                raise(*screen);
            }
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
            if (HeldScreen* screen = display_.byCover(e->window)) replace(*screen);
            break;
        }
        case XCB_VISIBILITY_NOTIFY: {
            auto* e = reinterpret_cast<xcb_visibility_notify_event_t*>(event);
            HeldScreen* screen = display_.byCover(e->window);
            if (screen && e->state != XCB_VISIBILITY_UNOBSCURED) raise(*screen);
            break;
        }
        default:
            break;  // errors included: a window of another client may vanish at any time
    }
}

// The safety net behind the events: a few requests a screen, each batch sent before its answers
// are read, so a check costs two round trips to the server whatever it finds.
bool Covers::allViewable() {
    if (broken() || display_.screens().empty()) return false;
    xcb_connection_t* const c = connection();
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    for (const HeldScreen& screen : display_.screens()) {
        if (!screen.cover) return false;
        cookies.push_back(xcb_get_window_attributes(c, screen.cover));
    }
    bool all = true;
    for (const auto cookie : cookies) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, cookie, nullptr));
        all = all && attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    return all;
}

void Covers::check() {
    if (broken()) return;
    xcb_connection_t* const c = connection();
    for (HeldScreen& screen : display_.screens()) {
        if (!screen.cover) {
            createCover(screen);
            continue;
        }
        const auto treeCookie = xcb_query_tree(c, screen.root);
        const auto ownCookie = xcb_get_window_attributes(c, screen.cover);
        x11::ScreenAreasQuery areas = display_.areas(screen);
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, treeCookie, nullptr));
        Reply<xcb_get_window_attributes_reply_t> own(
            xcb_get_window_attributes_reply(c, ownCookie, nullptr));
        // A size change whose event was missed, or lied: the cover spans what the server says.
        resize(screen, areas.take().covered());
        if (!tree) continue;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        int ours = -1;
        for (int i = 0; i < count; ++i)
            if (children[i] == screen.cover) ours = i;
        if (ours < 0) {
            // Gone from the root's children: destroyed or reparented, and the event was missed.
            if (own) {
                xcb_reparent_window(c, screen.cover, screen.root, 0, 0);
                xcb_map_window(c, screen.cover);
                raise(screen);
            } else {
                replace(screen);
            }
            continue;
        }
        std::vector<xcb_get_window_attributes_cookie_t> above;
        for (int i = ours + 1; i < count; ++i)
            above.push_back(xcb_get_window_attributes(c, children[i]));
        bool covered = false;
        for (const auto cookie : above) {
            Reply<xcb_get_window_attributes_reply_t> window(
                xcb_get_window_attributes_reply(c, cookie, nullptr));
            covered = covered || (window && window->map_state == XCB_MAP_STATE_VIEWABLE &&
                                  window->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT);
        }
        if (own && own->map_state != XCB_MAP_STATE_VIEWABLE) xcb_map_window(c, screen.cover);
        if (covered) raise(screen);
    }
    xcb_flush(c);
}

}  // namespace vorel::guard
