#include "guard/display.h"

#include <xcb/randr.h>

#include <algorithm>

#include "x11/xcb_reply.h"

namespace vorel::guard {

using x11::Reply;

namespace {

// Root changes of size and windows appearing or moving above the covers.
constexpr std::uint32_t kRootEvents =
    XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

}  // namespace

void DisplayHold::disconnect() {
    c_.reset();
    screens_.clear();
    randrEvent_ = 0;
}

bool DisplayHold::broken() const { return !c_ || xcb_connection_has_error(c_.get()); }
int DisplayHold::fd() const { return c_ ? xcb_get_file_descriptor(c_.get()) : -1; }
void DisplayHold::flush() {
    if (c_) xcb_flush(c_.get());
}

HeldScreen* DisplayHold::defaultScreen() {
    return default_ < screens_.size() ? &screens_[default_] : nullptr;
}
const HeldScreen* DisplayHold::defaultScreen() const {
    return default_ < screens_.size() ? &screens_[default_] : nullptr;
}

HeldScreen* DisplayHold::byRoot(xcb_window_t root) {
    for (HeldScreen& screen : screens_)
        if (screen.root == root) return &screen;
    return nullptr;
}

HeldScreen* DisplayHold::byCover(xcb_window_t cover) {
    if (!cover) return nullptr;
    for (HeldScreen& screen : screens_)
        if (screen.cover == cover) return &screen;
    return nullptr;
}

bool DisplayHold::connect() {
    disconnect();
    int preferred = 0;
    c_.reset(xcb_connect(nullptr, &preferred));
    xcb_connection_t* const c = c_.get();
    if (xcb_connection_has_error(c)) {
        disconnect();
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    for (auto roots = xcb_setup_roots_iterator(setup); roots.rem; xcb_screen_next(&roots)) {
        HeldScreen screen;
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
    default_ =
        static_cast<std::size_t>(std::clamp(preferred, 0, static_cast<int>(screens_.size()) - 1));

    // The size in the connection setup is that of the server's start; RandR may have changed it.
    for (HeldScreen& screen : screens_) {
        const Rect covered = areas(screen).take().covered();
        if (!covered.empty()) {
            screen.width = covered.width();
            screen.height = covered.height();
        }
        xcb_change_window_attributes(c, screen.root, XCB_CW_EVENT_MASK, &kRootEvents);
    }
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr && randr->present) {
        Reply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
            c, xcb_randr_query_version(c, XCB_RANDR_MAJOR_VERSION, XCB_RANDR_MINOR_VERSION),
            nullptr));
        if (version) {
            randrEvent_ = randr->first_event;
            for (HeldScreen& screen : screens_)
                xcb_randr_select_input(c, screen.root, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
        }
    }
    return true;
}

x11::ScreenAreasQuery DisplayHold::areas(const HeldScreen& screen) const {
    return x11::ScreenAreasQuery(c_.get(), screen.root, screens_.size() == 1, false);
}

bool DisplayHold::claim(bool force) {
    static constexpr char kName[] = "_VOREL_SCREENSAVER";
    xcb_connection_t* const c = c_.get();
    const xcb_atom_t atom = x11::internAtom(c, kName, false);
    if (atom == XCB_ATOM_NONE) return false;
    claimant_ = xcb_generate_id(c);
    xcb_create_window(c, 0, claimant_, screens_[default_].root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, 0, 0, nullptr);
    // Looking and taking in one step: two savers started at once cannot both find it free.
    xcb_grab_server(c);
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom), nullptr));
    const bool free = force || (owner && owner->owner == XCB_NONE);
    if (free) xcb_set_selection_owner(c, claimant_, atom, XCB_CURRENT_TIME);
    xcb_ungrab_server(c);
    xcb_flush(c);
    return free;
}

}  // namespace vorel::guard
