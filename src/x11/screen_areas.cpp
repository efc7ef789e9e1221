#include "x11/screen_areas.h"

#include <algorithm>

#include "x11/xcb_reply.h"

namespace vorel::x11 {

namespace {

bool present(xcb_connection_t* c, xcb_extension_t* extension) {
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, extension);
    return data && data->present;
}

Rect rectAt(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

}  // namespace

Rect ScreenAreas::covered() const {
    if (root.empty()) return {};
    return {0, 0, std::min(root.right, kMaxScreenSide), std::min(root.bottom, kMaxScreenSide)};
}

ScreenAreasQuery::ScreenAreasQuery(xcb_connection_t* c, xcb_window_t root, bool onlyScreen,
                                   bool monitors)
    : c_(c), geometry_(xcb_get_geometry(c, root)) {
    if (!monitors) return;
    randr_ = present(c, &xcb_randr_id);
    if (randr_) {
        // The server answers GetMonitors to a client that said it speaks 1.5; an older server
        // refuses it, and only the reply is missing. The version asked is the one these
        // headers speak, as every other user of the connection asks.
        randrVersion_ =
            xcb_randr_query_version(c, XCB_RANDR_MAJOR_VERSION, XCB_RANDR_MINOR_VERSION);
        randrMonitors_ = xcb_randr_get_monitors(c, root, 1);
    }
    xinerama_ = onlyScreen && present(c, &xcb_xinerama_id);
    if (xinerama_) {
        xineramaActive_ = xcb_xinerama_is_active(c);
        xineramaHeads_ = xcb_xinerama_query_screens(c);
    }
}

ScreenAreas ScreenAreasQuery::take() {
    ScreenAreas areas;
    if (Reply<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c_, geometry_, nullptr)})
        areas.root = rectAt(0, 0, geometry->width, geometry->height);

    std::vector<Monitor> randrMonitors;
    if (randr_) {
        Reply<xcb_randr_query_version_reply_t>(
            xcb_randr_query_version_reply(c_, randrVersion_, nullptr));
        if (Reply<xcb_randr_get_monitors_reply_t> reply{
                xcb_randr_get_monitors_reply(c_, randrMonitors_, nullptr)}) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                randrMonitors.push_back(
                    {rectAt(it.data->x, it.data->y, it.data->width, it.data->height),
                     it.data->primary != 0});
            }
        }
    }
    std::vector<Monitor> heads;
    if (xinerama_) {
        Reply<xcb_xinerama_is_active_reply_t> active{
            xcb_xinerama_is_active_reply(c_, xineramaActive_, nullptr)};
        Reply<xcb_xinerama_query_screens_reply_t> reply{
            xcb_xinerama_query_screens_reply(c_, xineramaHeads_, nullptr)};
        if (active && active->state && reply) {
            for (auto it = xcb_xinerama_query_screens_screen_info_iterator(reply.get()); it.rem;
                 xcb_xinerama_screen_info_next(&it)) {
                const Rect area =
                    rectAt(it.data->x_org, it.data->y_org, it.data->width, it.data->height);
                bool primary = false;
                for (const Monitor& monitor : randrMonitors)
                    primary = primary || (monitor.primary && monitor.area == area);
                heads.push_back({area, primary});
            }
        }
    }
    areas.monitors = heads.empty() ? std::move(randrMonitors) : std::move(heads);
    return areas;
}

bool isScreenAreaEvent(const xcb_generic_event_t* event, std::uint8_t randrFirstEvent) {
    if (!randrFirstEvent) return false;
    const std::uint8_t type = event->response_type & 0x7F;
    return type == randrFirstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
           type == randrFirstEvent + XCB_RANDR_NOTIFY;
}

}  // namespace vorel::x11
