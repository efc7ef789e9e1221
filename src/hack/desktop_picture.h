#pragma once
// The picture a run ages: the desktop under the window, from the first of these that gives it
// whole: the screenshot XScreenSaver saved on its window before blanking, its image helper, or
// the screen itself as it is now.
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

enum class PictureSource { FrameworkScreenshot, ImageHelper, Screen, None };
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

// Fills into (the window's size) with the desktop under the window. The helper is asked only
// when helper is given: it unmaps the window it is handed to look under it, which only a
// framework's top-level window may have done to it. None when nothing gave a picture.
PictureSource takeDesktopPicture(xcb_connection_t* c, const WindowPlace& place,
                                 const xcb_visualtype_t& visual, PixelSurface into,
                                 const ImageHelper* helper);

}  // namespace vorel::hack
