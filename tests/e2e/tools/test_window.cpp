// vorel-test-window: windows for the display program's cases, where the framework's own
// window will not do.
//
//   vorel-test-window show DEPTH WIDTH HEIGHT X Y
//       a top-level window of that depth (24: the root's visual; 32: an ARGB visual), filled
//       with one colour; prints its id (0x...) and keeps it until it is killed or its server ends
//   vorel-test-window storm WINDOW COUNT MILLISECONDS
//       resizes the window COUNT times, evenly over that time, to sizes that keep changing; prints
//       the last size (WxH) when done
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: vorel-test-window show DEPTH WIDTH HEIGHT X Y\n"
                 "       vorel-test-window storm WINDOW COUNT MILLISECONDS\n");
    return 2;
}

// A TrueColor visual of the depth on the screen.
xcb_visualid_t visualOf(const xcb_screen_t* screen, int depth) {
    if (depth == screen->root_depth) return screen->root_visual;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
         xcb_depth_next(&depths)) {
        if (depths.data->depth != depth) continue;
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals))
            if (visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) return visuals.data->visual_id;
    }
    return 0;
}

int show(xcb_connection_t* c, const xcb_screen_t* screen, char** argv) {
    const int depth = std::atoi(argv[0]);
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const xcb_visualid_t visual = visualOf(screen, depth);
    if (!visual || width <= 0 || height <= 0 || width > 32767 || height > 32767) {
        std::fprintf(stderr, "vorel-test-window: no such window can be made\n");
        return 1;
    }
    // A visual other than the root's needs a colormap of its own and a border pixel.
    const xcb_colormap_t colormap = xcb_generate_id(c);
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, visual);
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {0xFF4080C0u, 0, XCB_EVENT_MASK_EXPOSURE, colormap};
    xcb_generic_error_t* error = xcb_request_check(
        c,
        xcb_create_window_checked(
            c, static_cast<std::uint8_t>(depth), window, screen->root,
            static_cast<std::int16_t>(std::atoi(argv[3])),
            static_cast<std::int16_t>(std::atoi(argv[4])), static_cast<std::uint16_t>(width),
            static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
            XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values));
    if (error) {
        std::fprintf(stderr, "vorel-test-window: X error %d making the window\n",
                     error->error_code);
        return 1;
    }
    const char title[] = "vorel-test-window";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    xcb_map_window(c, window);
    xcb_flush(c);
    std::printf("0x%x\n", window);
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) std::free(event);
    return 0;
}

int storm(xcb_connection_t* c, char** argv) {
    const xcb_window_t window = static_cast<xcb_window_t>(std::strtoul(argv[0], nullptr, 0));
    const int count = std::atoi(argv[1]);
    const auto span = std::chrono::milliseconds(std::atoi(argv[2]));
    const auto start = std::chrono::steady_clock::now();
    int width = 0, height = 0;
    for (int i = 0; i < count; ++i) {
        width = 300 + (i * 37) % 400;
        height = 200 + (i * 53) % 300;
        const std::uint32_t size[] = {static_cast<std::uint32_t>(width),
                                      static_cast<std::uint32_t>(height)};
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_flush(c);
        std::this_thread::sleep_until(start + span * (i + 1) / count);
    }
    // Every size has reached the server before the last one is announced.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("%dx%d\n", width, height);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string what = argv[1];
    if (!((what == "show" && argc == 7) || (what == "storm" && argc == 5))) return usage();
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "vorel-test-window: cannot open the display\n");
        return 1;
    }
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && roots.rem; ++i) xcb_screen_next(&roots);
    const int status = what == "show" ? show(c, roots.data, argv + 2) : storm(c, argv + 2);
    xcb_disconnect(c);
    return status;
}
