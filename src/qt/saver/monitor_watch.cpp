#include "qt/saver/monitor_watch.h"

#include <xcb/randr.h>

#include <cmath>

#include "x11/screen_areas.h"
#include "x11/xcb_reply.h"

namespace vorel::qt {

MonitorWatch::MonitorWatch(xcb_connection_t* c, xcb_window_t window, double ratio,
                           std::function<void(std::vector<Monitor>)> changed)
    : c_(c), ratio_(ratio > 0 ? ratio : 1.0), changed_(std::move(changed)) {
    const x11::Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (tree) root_ = tree->root;
    onlyScreen_ = xcb_setup_roots_length(xcb_get_setup(c)) == 1;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (root_ && randr && randr->present) {
        randrEvent_ = randr->first_event;
        // What Qt selects for its own screens too: a selection replaces the client's last one.
        xcb_randr_select_input(
            c, root_,
            XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE |
                XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY);
    }
    measure();
    // RandR says when outputs change, but not when a monitor is set or deleted: checked again
    // once a second too, as the guard checks its covers.
    recheck_.setInterval(1000);
    QObject::connect(&recheck_, &QTimer::timeout, [this] { measure(); });
    recheck_.start();
}

bool MonitorWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Only the server's own news, and never taken away from Qt, which follows its screens.
    if (!(event->response_type & 0x80) && x11::isScreenAreaEvent(event, randrEvent_)) measure();
    return false;
}

void MonitorWatch::measure() {
    if (!root_) return;
    x11::ScreenAreasQuery query(c_, root_, onlyScreen_);
    const x11::ScreenAreas areas = query.take();
    // What lies on the root; without monitors (all deleted, or no extension) the root is one.
    const std::vector<Monitor> device = monitorsWithin(areas.monitors, areas.root);
    std::vector<Monitor> monitors;
    for (const Monitor& monitor : device) {
        const Rect& a = monitor.area;
        monitors.push_back({{static_cast<int>(std::floor(a.left / ratio_)),
                             static_cast<int>(std::floor(a.top / ratio_)),
                             static_cast<int>(std::ceil(a.right / ratio_)),
                             static_cast<int>(std::ceil(a.bottom / ratio_))},
                            monitor.primary});
    }
    if (monitors == last_) return;
    last_ = monitors;
    changed_(last_);
}

}  // namespace vorel::qt
