// vorel-present-check: runs the saver's ticks on the root window of the X display, putting each
// tick from the shared work image as the picture process does, and after every tick compares what
// the server shows with the same run aged in plain memory: whole-screen and disc modes, through
// the limit of the deviation and beyond it.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/randomness.h"
#include "saver/saver_run.h"
#include "x11/shm_surface.h"

namespace {

using namespace vorel;
using x11::ShmSurface;

class FixedClock final : public Clock {
  public:
    float secondsSinceMidnight() override { return 4321.0f; }
};

struct Case {
    const char* name;
    std::int16_t mode;
    float speed;
    float maxDev;
    int ticks;
};

// Speeds and ticks take every whole-screen case past its maximum, so ticks that change nothing
// follow ticks that do.
constexpr Case kCases[] = {
    {"darken screen", kDarkenScreen, 1.0f, 12.0f, 16},
    {"lighten screen", kLightenScreen, 7.0f, 20.0f, 6},
    {"fingerprints", kFingerprints, 7.0f, 20.0f, 30},
    {"burning", kBurning, 5.0f, 20.0f, 30},
    {"darken and lighten", kDarkenLightenRandom, 9.0f, 30.0f, 30},
};

std::uint32_t desktopPixel(int x, int y) {
    return packRgb((x * 7) & 255, (y * 5) & 255, ((x ^ y) * 3) & 255);
}

// Counts the pixels of the window that differ from want (the top byte is not a colour).
long mismatches(xcb_connection_t* c, xcb_window_t window, int w, int h,
                const std::vector<std::uint32_t>& want, const char* what, int tick) {
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<std::uint16_t>(w),
                      static_cast<std::uint16_t>(h), ~0u),
        nullptr);
    if (!image || xcb_get_image_data_length(image) < w * h * 4) {
        std::free(image);
        std::fprintf(stderr, "%s, tick %d: cannot read the window back\n", what, tick);
        return static_cast<long>(w) * h;
    }
    const auto* shown = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
    long bad = 0;
    for (int i = 0; i < w * h; ++i) {
        if ((shown[i] & 0xFFFFFFu) == want[static_cast<std::size_t>(i)]) continue;
        if (bad++ == 0)
            std::fprintf(stderr, "%s, tick %d: pixel (%d, %d) is %06x, not %06x\n", what, tick,
                         i % w, i / w, shown[i] & 0xFFFFFFu, want[static_cast<std::size_t>(i)]);
    }
    std::free(image);
    return bad;
}

// Returns the number of failed checks of one case.
int runCase(xcb_connection_t* c, xcb_screen_t* screen, int w, int h, const Case& test) {
    // Straight onto the root window: nothing else draws on this display.
    const xcb_window_t window = screen->root;
    int failures = 0;
    {
        ShmSurface shm;
        if (!shm.create(c, w, h)) {
            std::fprintf(stderr, "%s: no shared memory with the X server\n", test.name);
            return 1;
        }
        std::vector<std::uint32_t> reference(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                shm.pixels()[static_cast<std::size_t>(y) * w + x] =
                    reference[static_cast<std::size_t>(y) * w + x] = desktopPixel(x, y);

        Settings settings;
        settings.mode = test.mode;
        settings.speed = test.speed;
        settings.maxDevPerc = test.maxDev;
        FixedClock clock, referenceClock;
        ClockSeededRandom random(clock), referenceRandom(referenceClock);
        SaverRun run(settings, PixelSurface{shm.pixels(), w, h, w}, random, /*protectedRun=*/false);
        SaverRun referenceRun(settings, PixelSurface{reference.data(), w, h, w}, referenceRandom,
                              /*protectedRun=*/false);

        // The photograph first, as the window's first paint shows it; a rectangle reaching
        // outside the picture is cut to it.
        shm.present(window, screen->root_depth, {Rect{-3, -3, w + 3, h + 3}});
        if (mismatches(c, window, w, h, reference, test.name, 0) != 0) ++failures;
        for (int tick = 1; tick <= test.ticks; ++tick) {
            shm.present(window, screen->root_depth, run.StepLights());
            // The reference ages plain memory; what it changed needs no presenting.
            (void)referenceRun.StepLights();
            if (mismatches(c, window, w, h, reference, test.name, tick) != 0) ++failures;
        }
    }
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    const int w = argc == 3 ? std::atoi(argv[1]) : 0;
    const int h = argc == 3 ? std::atoi(argv[2]) : 0;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) {
        std::fprintf(stderr, "usage: vorel-present-check WIDTH HEIGHT (on a display that large)\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        xcb_disconnect(c);
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    int failures = 0;
    for (const Case& test : kCases) failures += runCase(c, screen, w, h, test);
    xcb_disconnect(c);
    if (failures != 0) std::fprintf(stderr, "%d check(s) failed\n", failures);
    return failures == 0 ? 0 : 1;
}
