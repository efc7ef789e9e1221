#pragma once
// What one X screen really spans, asked of the server: the root's size and the monitors on it.
// Events can lie about it (Xephyr with two Xinerama heads reports the first head's size in the
// root's ConfigureNotify), and RandR alone can too (the same Xephyr lists one monitor), so the
// answer asks the server for the root's geometry, RandR 1.5 monitors and Xinerama heads.
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xinerama.h>

#include <vector>

#include "saver/monitor_layout.h"

namespace vorel::x11 {

struct ScreenAreas {
    // The root window's size now; empty when the server did not answer.
    Rect root;
    // The monitors in root coordinates: Xinerama's heads when it is active (where it is RandR's
    // own emulation, they are RandR's monitors), else RandR's monitors; primary as RandR marks
    // it. Empty when neither extension answers.
    std::vector<Monitor> monitors;

    // What a cover must cover: the root, as the server gives its size. Monitors never make it
    // larger: any client may set a RandR monitor of any size (Xvfb takes one of 30000x30000),
    // and nothing outside the root can be seen.
    Rect covered() const;
};

// The requests go out when it is made and the answers are read by take(), so a caller can send
// other requests in the same round trip.
class ScreenAreasQuery final {
  public:
    // `onlyScreen`: the server has this one X screen, so Xinerama (which describes the first
    // screen alone) speaks of it too. Without `monitors` only the root's size is asked.
    ScreenAreasQuery(xcb_connection_t* c, xcb_window_t root, bool onlyScreen, bool monitors = true);
    ScreenAreasQuery(const ScreenAreasQuery&) = delete;
    ScreenAreasQuery& operator=(const ScreenAreasQuery&) = delete;
    // Once.
    ScreenAreas take();

  private:
    xcb_connection_t* c_;
    xcb_get_geometry_cookie_t geometry_;
    bool randr_ = false;
    xcb_randr_query_version_cookie_t randrVersion_{};
    xcb_randr_get_monitors_cookie_t randrMonitors_{};
    bool xinerama_ = false;
    xcb_xinerama_is_active_cookie_t xineramaActive_{};
    xcb_xinerama_query_screens_cookie_t xineramaHeads_{};
};

// True for the RandR events that say the screen's size, outputs or monitors changed (the
// first event code of RandR on that connection is `randrFirstEvent`, 0 without it).
bool isScreenAreaEvent(const xcb_generic_event_t* event, std::uint8_t randrFirstEvent);

}  // namespace vorel::x11
