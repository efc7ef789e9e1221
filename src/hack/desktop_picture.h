#pragma once
// The picture a run ages: the desktop under the window, from the first of these that gives it
// whole: the screenshot XScreenSaver saved on its window before blanking, its image helper, or
// the screen itself as it is now. When the user has told the framework not to show the desktop
// (grabDesktopImages off), never the desktop: what the image helper gives instead (a picture
// from the user's image folder, or its test pattern), else a plain colour.
#include <signal.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/pixel_surface.h"

namespace vorel::hack {

// A window, where it is on its root, and how its pixels are kept.
struct WindowPlace {
    xcb_window_t window = 0;
    xcb_window_t root = 0;
    int x = 0;  // on the root
    int y = 0;
    int width = 0;
    int height = 0;
    std::uint8_t depth = 0;
    xcb_visualid_t visual = 0;
};

// nullopt when there is no such window (any more).
std::optional<WindowPlace> placeOf(xcb_connection_t* c, xcb_window_t window);

enum class PictureSource { FrameworkScreenshot, ImageHelper, Screen, PlainColour, None };
const char* describe(PictureSource source);

// How the image helper is asked: its fixed path (never looked up on PATH), the display it is to
// use (empty: $DISPLAY), and the flag that a signal sets to stop waiting for it. Its own messages
// (an X error of a spoiled screenshot, say) reach standard error only when verbose.
struct ImageHelper {
    std::string path;
    std::string display;
    const volatile sig_atomic_t* stop = nullptr;
    bool verbose = false;
};

// The colour a picture takes when nothing else may be shown: halfway, so that every mode has
// room to age it.
inline constexpr std::uint32_t kPlainColour = 0x808080;

// Fills into (the window's size) with the desktop under the window, or, without desktop, with
// what the helper gives in its place. The helper is asked for the desktop only when helper is
// given: it unmaps the window it is handed to look under it, which only a framework's
// top-level window may have done to it. It is run only on a window of its root's depth and
// visual, where it can put its picture; whatever becomes of it (it fails, or a signal ends
// it), the window is mapped again if it left it unmapped, and it is reaped with everything it
// started. None when nothing gave a picture.
PictureSource takeDesktopPicture(xcb_connection_t* c, const WindowPlace& place,
                                 const xcb_visualtype_t& visual, PixelSurface into,
                                 const ImageHelper* helper, bool desktop);

// Ends any process the helper left behind and reaps every child: at the end of a run.
void endHelpers();

}  // namespace vorel::hack
