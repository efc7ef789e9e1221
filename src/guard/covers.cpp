#include "guard/covers.h"

#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "guard/xcb_reply.h"

namespace vorel::guard {

namespace {

constexpr char kTitle[] = "Vorel Screensaver";
// WM_CLASS: instance and class, each ending in a zero byte.
constexpr char kClass[] = "vorel-screensaver\0Vorel-screensaver";

constexpr std::uint32_t kCoverEvents =
    XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_VISIBILITY_CHANGE;
constexpr std::uint32_t kRootEvents =
    XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// Position and width of a channel in a visual's mask, for screens that are not 8-8-8.
struct Channel {
    int shift = 0;
    int bits = 0;
    explicit Channel(std::uint32_t mask) {
        if (mask == 0) return;
        while (!(mask & 1u)) {
            mask >>= 1;
            ++shift;
        }
        while (mask & 1u) {
            mask >>= 1;
            ++bits;
        }
    }
    std::uint32_t value(std::uint32_t pixel) const {
        if (bits == 0) return 0;
        const std::uint32_t top = (1u << bits) - 1;
        return (((pixel >> shift) & top) * 255 + top / 2) / top;
    }
};

const xcb_visualtype_t* findVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
    for (auto roots = xcb_setup_roots_iterator(setup); roots.rem; xcb_screen_next(&roots)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(roots.data); depths.rem;
             xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == id) return visuals.data;
            }
        }
    }
    return nullptr;
}

int bitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth) return formats.data->bits_per_pixel;
    }
    return 0;
}

bool littleEndianHost() {
    const std::uint32_t probe = 1;
    std::uint8_t first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// Pixels the server keeps as this program does (32 bits, 0x00RRGGBB, lowest byte first): they
// move between its memory and ours as they are.
bool nativeFormat(const xcb_setup_t* setup, const xcb_visualtype_t* visual, std::uint8_t depth) {
    return visual && bitsPerPixel(setup, depth) == 32 && visual->red_mask == 0xFF0000u &&
           visual->green_mask == 0xFF00u && visual->blue_mask == 0xFFu &&
           setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST && littleEndianHost();
}

}  // namespace

Covers::~Covers() { disconnect(); }

void Covers::disconnect() {
    if (c_) xcb_disconnect(c_);
    c_ = nullptr;
    screens_.clear();
    randrEvent_ = 0;
}

bool Covers::broken() const { return !c_ || xcb_connection_has_error(c_); }
int Covers::fd() const { return c_ ? xcb_get_file_descriptor(c_) : -1; }
void Covers::flush() {
    if (c_) xcb_flush(c_);
}

std::uint32_t Covers::defaultCover() const {
    return defaultScreen_ < static_cast<int>(screens_.size()) ? screens_[defaultScreen_].cover : 0;
}
int Covers::defaultWidth() const {
    return defaultScreen_ < static_cast<int>(screens_.size()) ? screens_[defaultScreen_].width : 0;
}
int Covers::defaultHeight() const {
    return defaultScreen_ < static_cast<int>(screens_.size()) ? screens_[defaultScreen_].height : 0;
}

bool Covers::connect() {
    disconnect();
    int preferred = 0;
    c_ = xcb_connect(nullptr, &preferred);
    if (xcb_connection_has_error(c_)) {
        disconnect();
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(c_);
    for (auto roots = xcb_setup_roots_iterator(setup); roots.rem; xcb_screen_next(&roots)) {
        Screen screen;
        screen.root = roots.data->root;
        screen.depth = roots.data->root_depth;
        screen.visual = roots.data->root_visual;
        screen.black = roots.data->black_pixel;
        screen.width = roots.data->width_in_pixels;
        screen.height = roots.data->height_in_pixels;
        screens_.push_back(screen);
    }
    if (screens_.empty()) {
        disconnect();
        return false;
    }
    defaultScreen_ = std::clamp(preferred, 0, static_cast<int>(screens_.size()) - 1);

    // The size in the connection setup is that of the server's start; RandR may have changed it.
    for (Screen& screen : screens_) {
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c_, xcb_get_geometry(c_, screen.root), nullptr));
        if (geometry) {
            screen.width = geometry->width;
            screen.height = geometry->height;
        }
        xcb_change_window_attributes(c_, screen.root, XCB_CW_EVENT_MASK, &kRootEvents);
    }
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c_, &xcb_randr_id);
    if (randr && randr->present) {
        Reply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
            c_, xcb_randr_query_version(c_, XCB_RANDR_MAJOR_VERSION, XCB_RANDR_MINOR_VERSION),
            nullptr));
        if (version) {
            randrEvent_ = randr->first_event;
            for (Screen& screen : screens_)
                xcb_randr_select_input(c_, screen.root, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
        }
    }
    return true;
}

Covers::Opened Covers::open() {
    if (!connect()) return Opened::NoDisplay;
    if (!claim(false)) return Opened::AlreadyRunning;
    for (Screen& screen : screens_) photograph(screen);
    return broken() ? Opened::NoDisplay : Opened::Yes;
}

bool Covers::claim(bool force) {
    static constexpr char kName[] = "_VOREL_SCREENSAVER";
    Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, sizeof kName - 1, kName), nullptr));
    if (!atom) return false;
    claimant_ = xcb_generate_id(c_);
    xcb_create_window(c_, 0, claimant_, screens_[defaultScreen_].root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, 0, 0, nullptr);
    // Looking and taking in one step: two savers started at once cannot both find it free.
    xcb_grab_server(c_);
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atom->atom), nullptr));
    const bool free = force || (owner && owner->owner == XCB_NONE);
    if (free) xcb_set_selection_owner(c_, claimant_, atom->atom, XCB_CURRENT_TIME);
    xcb_ungrab_server(c_);
    xcb_flush(c_);
    return free;
}

// A copy inside the server: no pixel travels before the screen is covered.
void Covers::photograph(Screen& screen) {
    screen.picture = xcb_generate_id(c_);
    xcb_create_pixmap(c_, screen.depth, screen.picture, screen.root,
                      static_cast<std::uint16_t>(screen.width),
                      static_cast<std::uint16_t>(screen.height));
    const xcb_gcontext_t gc = xcb_generate_id(c_);
    const std::uint32_t values[] = {XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0};
    xcb_create_gc(c_, gc, screen.picture, XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES,
                  values);
    xcb_copy_area(c_, screen.root, screen.picture, gc, 0, 0, 0, 0,
                  static_cast<std::uint16_t>(screen.width),
                  static_cast<std::uint16_t>(screen.height));
    xcb_free_gc(c_, gc);
    screen.pictureWidth = screen.width;
    screen.pictureHeight = screen.height;
}

void Covers::createCover(Screen& screen) {
    screen.cover = xcb_generate_id(c_);
    const std::uint32_t background = screen.picture ? screen.picture : screen.black;
    const std::uint32_t values[] = {background, 1, kCoverEvents};
    const std::uint32_t mask = (screen.picture ? XCB_CW_BACK_PIXMAP : XCB_CW_BACK_PIXEL) |
                               XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
    xcb_generic_error_t* error = xcb_request_check(
        c_, xcb_create_window_checked(c_, screen.depth, screen.cover, screen.root, 0, 0,
                                      static_cast<std::uint16_t>(screen.width),
                                      static_cast<std::uint16_t>(screen.height), 0,
                                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.visual, mask, values));
    if (error) {
        // Another client freed the photograph: black still covers.
        std::free(error);
        screen.picture = 0;
        const std::uint32_t black[] = {screen.black, 1, kCoverEvents};
        xcb_create_window(c_, screen.depth, screen.cover, screen.root, 0, 0,
                          static_cast<std::uint16_t>(screen.width),
                          static_cast<std::uint16_t>(screen.height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, black);
    }
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, screen.cover, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                        8, sizeof kTitle - 1, kTitle);
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, screen.cover, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                        8, sizeof kClass, kClass);
    xcb_map_window(c_, screen.cover);
    raise(screen);
}

void Covers::raise(Screen& screen) {
    if (!screen.cover) return;
    const std::uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(c_, screen.cover, XCB_CONFIG_WINDOW_STACK_MODE, above);
}

void Covers::show() {
    for (Screen& screen : screens_)
        if (!screen.cover) createCover(screen);
    xcb_flush(c_);
}

bool Covers::fetch(Photograph& photo) {
    if (broken() || screens_.empty()) return false;
    Screen& screen = screens_[defaultScreen_];
    if (!screen.picture || !photo.allocate(screen.pictureWidth, screen.pictureHeight)) return false;
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const xcb_visualtype_t* visual = findVisual(setup, screen.visual);
    if (!visual) return false;
    const int bpp = bitsPerPixel(setup, screen.depth);
    const bool native = nativeFormat(setup, visual, screen.depth);
    const int width = photo.width();
    const int height = photo.height();

    // Straight into the shared memory when the server can write there (MIT-SHM 1.2).
    if (native) {
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c_, &xcb_shm_id);
        Reply<xcb_shm_query_version_reply_t> version(
            shm && shm->present
                ? xcb_shm_query_version_reply(c_, xcb_shm_query_version(c_), nullptr)
                : nullptr);
        if (version && (version->major_version > 1 ||
                        (version->major_version == 1 && version->minor_version >= 2))) {
            const int handed = dup(photo.fd());  // xcb closes what it sends
            if (handed >= 0) {
                const xcb_shm_seg_t segment = xcb_generate_id(c_);
                xcb_shm_attach_fd(c_, segment, handed, 0);
                // In bands, all sent at once: the server serves other clients between them
                // instead of being held by one request the size of the screen.
                constexpr int kBandRows = 128;
                std::vector<xcb_shm_get_image_cookie_t> bands;
                for (int top = 0; top < height; top += kBandRows) {
                    const int rows = std::min(kBandRows, height - top);
                    bands.push_back(xcb_shm_get_image(
                        c_, screen.picture, 0, static_cast<std::int16_t>(top),
                        static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(rows), ~0u,
                        XCB_IMAGE_FORMAT_Z_PIXMAP, segment,
                        static_cast<std::uint32_t>(top) *
                            static_cast<std::uint32_t>(photo.stride())));
                }
                bool complete = true;
                for (const auto& band : bands) {
                    Reply<xcb_shm_get_image_reply_t> image(
                        xcb_shm_get_image_reply(c_, band, nullptr));
                    complete = complete && image;
                }
                xcb_shm_detach(c_, segment);
                if (complete) return true;
            }
        }
    }

    // Otherwise through the protocol, a band of rows at a time to keep the replies small.
    const Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
    const int band = std::max(1, (1 << 20) / std::max(1, width * 4));
    for (int top = 0; top < height; top += band) {
        const int rows = std::min(band, height - top);
        Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.picture, 0,
                          static_cast<std::int16_t>(top), static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(rows), ~0u),
            nullptr));
        if (!image) return false;
        const std::uint8_t* data = xcb_get_image_data(image.get());
        const int length = xcb_get_image_data_length(image.get());
        if (rows <= 0 || length <= 0 || length % rows != 0) return false;
        const int lineBytes = length / rows;
        const int pixelBytes = bpp / 8;
        if ((bpp != 16 && bpp != 24 && bpp != 32) || lineBytes < width * pixelBytes) return false;
        const bool lsb = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        for (int y = 0; y < rows; ++y) {
            const std::uint8_t* from = data + static_cast<std::size_t>(y) * lineBytes;
            std::uint32_t* to = photo.pixels() +
                                static_cast<std::size_t>(top + y) * static_cast<std::size_t>(width);
            for (int x = 0; x < width; ++x, from += pixelBytes) {
                std::uint32_t p = 0;
                for (int b = 0; b < pixelBytes; ++b)
                    p |= static_cast<std::uint32_t>(lsb ? from[b] : from[pixelBytes - 1 - b])
                         << (8 * b);
                to[x] = (red.value(p) << 16) | (green.value(p) << 8) | blue.value(p);
            }
        }
    }
    return true;
}

void Covers::upload(Screen& screen, const Photograph& photo) {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const bool native = nativeFormat(setup, findVisual(setup, screen.visual), screen.depth);
    if (!native || photo.empty()) return;  // black will do
    screen.picture = xcb_generate_id(c_);
    screen.pictureWidth = photo.width();
    screen.pictureHeight = photo.height();
    xcb_create_pixmap(c_, screen.depth, screen.picture, screen.root,
                      static_cast<std::uint16_t>(photo.width()),
                      static_cast<std::uint16_t>(photo.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c_);
    xcb_create_gc(c_, gc, screen.picture, 0, nullptr);
    const std::size_t maxRequest = std::size_t{xcb_get_maximum_request_length(c_)} * 4;
    const int rowsPerRequest = std::max<int>(
        1, static_cast<int>((maxRequest - 64) / static_cast<std::size_t>(photo.stride())));
    for (int top = 0; top < photo.height(); top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, photo.height() - top);
        xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.picture, gc,
                      static_cast<std::uint16_t>(photo.width()), static_cast<std::uint16_t>(rows),
                      0, static_cast<std::int16_t>(top), 0, screen.depth,
                      static_cast<std::uint32_t>(rows * photo.stride()),
                      reinterpret_cast<const std::uint8_t*>(
                          photo.pixels() +
                          static_cast<std::size_t>(top) * static_cast<std::size_t>(photo.width())));
    }
    xcb_free_gc(c_, gc);
}

bool Covers::reopen(const Photograph& photo) {
    if (!connect()) return false;
    claim(true);
    upload(screens_[defaultScreen_], photo);
    show();
    replacedDefault_ = true;
    return !broken();
}

Covers::Screen* Covers::byRoot(xcb_window_t root) {
    for (Screen& screen : screens_)
        if (screen.root == root) return &screen;
    return nullptr;
}

Covers::Screen* Covers::byCover(xcb_window_t cover) {
    if (!cover) return nullptr;
    for (Screen& screen : screens_)
        if (screen.cover == cover) return &screen;
    return nullptr;
}

// A grown root gets a bigger background: the photograph where it was, black around it.
void Covers::resize(Screen& screen, int width, int height) {
    if (width <= 0 || height <= 0 || (width == screen.width && height == screen.height)) return;
    screen.width = width;
    screen.height = height;
    const xcb_pixmap_t grown = xcb_generate_id(c_);
    xcb_create_pixmap(c_, screen.depth, grown, screen.root, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height));
    const xcb_gcontext_t gc = xcb_generate_id(c_);
    const std::uint32_t values[] = {screen.black, 0};
    xcb_create_gc(c_, gc, grown, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
    const xcb_rectangle_t all = {0, 0, static_cast<std::uint16_t>(width),
                                 static_cast<std::uint16_t>(height)};
    xcb_poly_fill_rectangle(c_, grown, gc, 1, &all);
    if (screen.picture) {
        xcb_copy_area(c_, screen.picture, grown, gc, 0, 0, 0, 0,
                      static_cast<std::uint16_t>(screen.pictureWidth),
                      static_cast<std::uint16_t>(screen.pictureHeight));
        xcb_free_pixmap(c_, screen.picture);
    }
    xcb_free_gc(c_, gc);
    screen.picture = grown;
    screen.pictureWidth = width;
    screen.pictureHeight = height;
    if (screen.cover) {
        xcb_change_window_attributes(c_, screen.cover, XCB_CW_BACK_PIXMAP, &grown);
        const std::uint32_t geometry[] = {0, 0, static_cast<std::uint32_t>(width),
                                          static_cast<std::uint32_t>(height)};
        xcb_configure_window(c_, screen.cover,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             geometry);
        xcb_clear_area(c_, 0, screen.cover, 0, 0, 0, 0);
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
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
        Reply<xcb_generic_event_t> owned(event);
        // What a client sent is no news of the server: acting on a forged DestroyNotify would
        // replace the picture process over and over.
        if (event->response_type & 0x80) continue;
        const std::uint8_t type = event->response_type;
        if (randrEvent_ && type == randrEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
            auto* change = reinterpret_cast<xcb_randr_screen_change_notify_event_t*>(event);
            if (Screen* screen = byRoot(change->root)) {
                // The notification's size is before rotation; the root's geometry is the truth.
                Reply<xcb_get_geometry_reply_t> geometry(
                    xcb_get_geometry_reply(c_, xcb_get_geometry(c_, screen->root), nullptr));
                if (geometry) resize(*screen, geometry->width, geometry->height);
            }
            continue;
        }
        switch (type) {
            case XCB_CONFIGURE_NOTIFY: {
                auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                if (Screen* screen = byRoot(e->window)) {
                    resize(*screen, e->width, e->height);
                } else if (Screen* screen = byCover(e->window)) {
                    // Our own restacking lands here too: only a changed geometry is answered.
                    if (e->x != 0 || e->y != 0 || e->width != screen->width ||
                        e->height != screen->height) {
                        const std::uint32_t geometry[] = {
                            0, 0, static_cast<std::uint32_t>(screen->width),
                            static_cast<std::uint32_t>(screen->height)};
                        xcb_configure_window(c_, screen->cover,
                                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                                 XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                             geometry);
                        raise(*screen);
                    }
                } else if (Screen* screen = byRoot(e->event)) {
                    raise(*screen);  // someone else moved or restacked a top-level window
                }
                break;
            }
            case XCB_MAP_NOTIFY: {
                auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (byCover(e->window)) break;
                if (Screen* screen = byRoot(e->event)) raise(*screen);
                break;
            }
            case XCB_CIRCULATE_NOTIFY: {
                auto* e = reinterpret_cast<xcb_circulate_notify_event_t*>(event);
                if (Screen* screen = byRoot(e->event)) raise(*screen);
                break;
            }
            case XCB_UNMAP_NOTIFY: {
                auto* e = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
                if (Screen* screen = byCover(e->window)) {
                    xcb_map_window(c_, screen->cover);
                    raise(*screen);
                }
                break;
            }
            case XCB_REPARENT_NOTIFY: {
                auto* e = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
                Screen* screen = byCover(e->window);
                if (screen && e->parent != screen->root) {
                    xcb_reparent_window(c_, screen->cover, screen->root, 0, 0);
                    xcb_map_window(c_, screen->cover);
                    raise(*screen);
                }
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
                if (Screen* screen = byCover(e->window)) {
                    const bool isDefault = screen == &screens_[defaultScreen_];
                    screen->cover = 0;
                    createCover(*screen);
                    if (isDefault) replacedDefault_ = true;
                }
                break;
            }
            case XCB_VISIBILITY_NOTIFY: {
                auto* e = reinterpret_cast<xcb_visibility_notify_event_t*>(event);
                Screen* screen = byCover(e->window);
                if (screen && e->state != XCB_VISIBILITY_UNOBSCURED) raise(*screen);
                break;
            }
            default:
                break;  // errors included: a window of another client may vanish at any time
        }
    }
    xcb_flush(c_);
}

void Covers::check() {
    if (broken()) return;
    for (Screen& screen : screens_) {
        if (!screen.cover) {
            createCover(screen);
            continue;
        }
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c_, xcb_query_tree(c_, screen.root), nullptr));
        if (!tree) continue;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        int ours = -1;
        for (int i = 0; i < count; ++i)
            if (children[i] == screen.cover) ours = i;
        if (ours < 0) {
            // Gone from the root's children: destroyed or reparented, and the event was missed.
            Reply<xcb_get_window_attributes_reply_t> alive(xcb_get_window_attributes_reply(
                c_, xcb_get_window_attributes(c_, screen.cover), nullptr));
            if (alive) {
                xcb_reparent_window(c_, screen.cover, screen.root, 0, 0);
                xcb_map_window(c_, screen.cover);
                raise(screen);
            } else {
                if (&screen == &screens_[defaultScreen_]) replacedDefault_ = true;
                createCover(screen);
            }
            continue;
        }
        bool covered = false;
        for (int i = ours + 1; i < count && !covered; ++i) {
            Reply<xcb_get_window_attributes_reply_t> above(xcb_get_window_attributes_reply(
                c_, xcb_get_window_attributes(c_, children[i]), nullptr));
            covered = above && above->map_state == XCB_MAP_STATE_VIEWABLE &&
                      above->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
        }
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            c_, xcb_get_window_attributes(c_, screen.cover), nullptr));
        if (attributes && attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            xcb_map_window(c_, screen.cover);
        if (covered) raise(screen);
    }
    xcb_flush(c_);
}

}  // namespace vorel::guard
