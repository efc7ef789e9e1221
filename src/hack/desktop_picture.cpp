#include "hack/desktop_picture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "hack/hack_options.h"
#include "x11/drawable_pixels.h"
#include "x11/xcb_reply.h"

extern char** environ;

namespace vorel::hack {

namespace {

using x11::Error;
using x11::Reply;

// What XScreenSaver names the property that holds its screenshot: one PIXMAP, of the screen.
constexpr std::string_view kScreenshotProperty = "_SCREENSAVER_SCREENSHOT";
// The helper grabs in well under a second; one that hangs (it waits for its window to be mapped
// again) must not keep the picture from ever appearing.
constexpr auto kHelperDeadline = std::chrono::seconds(10);

// A pixmap's size and depth; nullopt when it does not exist.
std::optional<xcb_get_geometry_reply_t> geometryOf(xcb_connection_t* c, xcb_drawable_t drawable) {
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, drawable), &error));
    const Error ignored(error);
    if (!reply) return std::nullopt;
    return *reply;
}

// The screenshot's pixels at the window's place, when it is of that place or covers it, at the
// window's depth.
bool fromScreenshot(xcb_connection_t* c, const WindowPlace& place, const xcb_visualtype_t& visual,
                    PixelSurface into) {
    const xcb_atom_t atom = x11::internAtom(c, kScreenshotProperty, true);
    if (atom == XCB_ATOM_NONE) return false;
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        c, xcb_get_property(c, 0, place.window, atom, XCB_ATOM_PIXMAP, 0, 2), &error));
    const Error ignored(error);
    if (!property || property->type != XCB_ATOM_PIXMAP || property->format != 32 ||
        xcb_get_property_value_length(property.get()) != 4 || property->bytes_after != 0)
        return false;
    const auto pixmap = *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(property.get()));
    const auto size = geometryOf(c, pixmap);
    if (!size || size->depth != place.depth) return false;
    // With one monitor it is the whole screen; with several, each window's screenshot is of the
    // window's own place.
    if (size->width == place.width && size->height == place.height)
        return x11::readPixels(c, pixmap, visual, place.depth, 0, 0, into);
    if (place.x < 0 || place.y < 0 || place.x + place.width > size->width ||
        place.y + place.height > size->height)
        return false;
    return x11::readPixels(c, pixmap, visual, place.depth, place.x, place.y, into);
}

// Whether the helper can put a picture of the window's place on a pixmap of the window's depth:
// it reads the root, so the window must be of the root's depth and visual (an ARGB window is
// not; the helper's copy fails there with BadMatch).
bool helperCanWork(xcb_connection_t* c, const WindowPlace& place) {
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(c)); roots.rem;
         xcb_screen_next(&roots))
        if (roots.data->root == place.root)
            return roots.data->root_depth == place.depth && roots.data->root_visual == place.visual;
    return false;
}

bool unmapped(xcb_connection_t* c, xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error));
    std::free(error);
    return attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED;
}

// The helper runs in a process group of its own, so that ending it ends what it started too
// (its image loader); a run is a subreaper, so whatever of that outlives the helper is ours to
// reap.
void endGroup(pid_t group) {
    kill(-group, SIGKILL);
    // Every member has been killed: waiting for them is short.
    while (waitpid(-group, nullptr, 0) > 0 || errno == EINTR) {
    }
}

// Runs the helper to put a picture onto a pixmap of ours, then reads that. Its path and
// arguments are fixed; nothing passes through a shell. With desktop, a grab of the desktop
// under the window; without, what the user's framework settings give instead (images from
// their folder, or its pattern), never the desktop.
bool fromHelper(xcb_connection_t* c, const WindowPlace& place, const xcb_visualtype_t& visual,
                PixelSurface into, const ImageHelper& helper, bool desktop) {
    if (helper.path.empty() || access(helper.path.c_str(), X_OK) != 0) return false;
    if (!helperCanWork(c, place)) return false;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_create_pixmap_checked(c, place.depth, pixmap, place.window,
                                                       static_cast<std::uint16_t>(place.width),
                                                       static_cast<std::uint16_t>(place.height)));
    if (error) {
        const Error ignored(error);
        return false;
    }
    std::vector<std::string> words = {helper.path};
    if (desktop)
        words.insert(words.end(), {"--desktop", "--no-images", "--no-video"});
    else
        words.insert(words.end(), {"--no-desktop", "--no-video"});
    if (!helper.display.empty()) words.insert(words.end(), {"--display", helper.display});
    words.push_back(windowIdText(place.window));
    words.push_back(windowIdText(pixmap));
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // It unmaps the window to look under it and maps it again when it is done: however it ends,
    // the window is left as it found it.
    const bool wasMapped = !unmapped(c, place.window);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!helper.verbose)
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own group; and SIGPIPE back to its default, which this program ignores.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    bool done = false;
    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, helper.path.c_str(), &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (spawned == 0) {
        const auto deadline = std::chrono::steady_clock::now() + kHelperDeadline;
        int status = 0;
        pid_t ended = 0;
        while ((ended = waitpid(child, &status, WNOHANG)) == 0 || (ended < 0 && errno == EINTR)) {
            if ((helper.stop && *helper.stop) || std::chrono::steady_clock::now() > deadline) {
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Whatever it started goes with it; the helper itself is reaped here too when it has
        // not ended yet.
        endGroup(child);
        done = ended == child && status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (wasMapped && unmapped(c, place.window)) xcb_map_window(c, place.window);
    xcb_flush(c);
    const bool read = done && x11::readPixels(c, pixmap, visual, place.depth, 0, 0, into);
    xcb_free_pixmap(c, pixmap);
    return read;
}

void fillPlain(PixelSurface into) {
    for (int y = 0; y < into.height; ++y)
        std::fill(into.row(y), into.row(y) + into.width, kPlainColour);
}

// The screen at the window's place as it shows now; black where the place leaves the root.
bool fromScreen(xcb_connection_t* c, const WindowPlace& place, const xcb_visualtype_t& visual,
                PixelSurface into) {
    for (int y = 0; y < into.height; ++y)
        std::fill(into.row(y), into.row(y) + into.width, std::uint32_t{0});
    const auto root = geometryOf(c, place.root);
    if (!root) return false;
    const int left = std::max(place.x, 0);
    const int top = std::max(place.y, 0);
    const int right = std::min(place.x + place.width, static_cast<int>(root->width));
    const int bottom = std::min(place.y + place.height, static_cast<int>(root->height));
    if (right <= left || bottom <= top) return true;
    PixelSurface part{into.row(top - place.y) + (left - place.x), right - left, bottom - top,
                      into.stride};
    return x11::readPixels(c, place.root, visual, place.depth, left, top, part);
}

}  // namespace

std::optional<WindowPlace> placeOf(xcb_connection_t* c, xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error));
    const Error attributesError(error);
    const auto geometry = geometryOf(c, window);
    if (!attributes || !geometry) return std::nullopt;
    error = nullptr;
    Reply<xcb_translate_coordinates_reply_t> onRoot(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, geometry->root, 0, 0), &error));
    const Error translateError(error);
    if (!onRoot) return std::nullopt;
    return WindowPlace{window,          geometry->root,   onRoot->dst_x,   onRoot->dst_y,
                       geometry->width, geometry->height, geometry->depth, attributes->visual};
}

const char* describe(PictureSource source) {
    switch (source) {
        case PictureSource::FrameworkScreenshot:
            return "the framework's screenshot";
        case PictureSource::ImageHelper:
            return "the image helper";
        case PictureSource::Screen:
            return "the screen";
        case PictureSource::PlainColour:
            return "a plain colour (grabDesktopImages is off)";
        case PictureSource::None:
            break;
    }
    return "nowhere";
}

PictureSource takeDesktopPicture(xcb_connection_t* c, const WindowPlace& place,
                                 const xcb_visualtype_t& visual, PixelSurface into,
                                 const ImageHelper* helper, bool desktop) {
    if (!desktop) {
        // Nothing of the desktop: neither the framework's screenshot nor the screen.
        if (helper && fromHelper(c, place, visual, into, *helper, false))
            return PictureSource::ImageHelper;
        fillPlain(into);
        return PictureSource::PlainColour;
    }
    if (fromScreenshot(c, place, visual, into)) return PictureSource::FrameworkScreenshot;
    if (helper && fromHelper(c, place, visual, into, *helper, true))
        return PictureSource::ImageHelper;
    if (fromScreen(c, place, visual, into)) return PictureSource::Screen;
    return PictureSource::None;
}

void endHelpers() {
    // Children of the helper's that outlived it came to us (a run is their subreaper).
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

}  // namespace vorel::hack
