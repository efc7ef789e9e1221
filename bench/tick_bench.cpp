// The full Linux tick at 3840x2160 in a whole-screen mode: the pass into the work image that the
// X server reads itself, the changed rectangle put onto a window, and the wait until the server
// has taken it, exactly as the picture process does; against a memcpy of the 7 bytes a pixel the
// pass must move. The shared memory is made as the program makes it, so the server has mapped it
// in before the first tick. Needs an X display of that size (bench/tick.sh starts one).
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/randomness.h"
#include "saver/saver_run.h"
#include "x11/shm_surface.h"

namespace {

using namespace vorel;

class FixedClock final : public Clock {
  public:
    float secondsSinceMidnight() override { return 12345.0f; }
};

class ShmHost final {
  public:
    ShmHost(x11::ShmSurface& shm, xcb_window_t window, std::uint8_t depth)
        : shm_(shm), window_(window), depth_(depth) {}
    void present(const std::vector<Rect>& changed) { shm_.present(window_, depth_, changed); }

  private:
    x11::ShmSurface& shm_;
    xcb_window_t window_;
    std::uint8_t depth_;
};

void BM_LinuxTick(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    int preferred = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &preferred);
    if (xcb_connection_has_error(c)) {
        state.SkipWithError("no X display");
        xcb_disconnect(c);
        return;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    // Painted black when mapped: the screen under the saver has always been drawn on, and a
    // first tick onto memory the server never touched would also pay for touching it.
    const std::uint32_t values[] = {screen->black_pixel, 1};
    xcb_create_window(c, screen->root_depth, window, screen->root, 0, 0,
                      static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, window);
    xcb_flush(c);
    {
        x11::ShmSurface shm;
        if (!shm.create(c, w, h)) {
            state.SkipWithError("no MIT-SHM");
        } else {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    shm.pixels()[static_cast<std::size_t>(y) * w + x] =
                        packRgb(x & 255, y & 255, (x ^ y) & 255);
            Settings settings;
            settings.mode = kDarkenScreen;
            settings.speed = 1;
            settings.maxDevPerc = 100;
            FixedClock clock;
            ClockSeededRandom random(clock);
            SaverRun run(settings, PixelSurface{shm.pixels(), w, h, w}, random,
                         /*protectedRun=*/false);
            ShmHost host(shm, window, screen->root_depth);
            const std::size_t n = static_cast<std::size_t>(w) * h;
            std::vector<unsigned char> in(3 * n), out(4 * n);
            using Steady = std::chrono::steady_clock;
            double tickSeconds = 0, floorSeconds = 0;
            for (auto _ : state) {
                const auto t0 = Steady::now();
                std::memcpy(out.data(), in.data(), 3 * n);
                std::memset(out.data() + 3 * n, 0, n);
                benchmark::DoNotOptimize(out.data());
                benchmark::ClobberMemory();
                const auto t1 = Steady::now();
                host.present(run.StepLights());
                const auto t2 = Steady::now();
                const double tick = std::chrono::duration<double>(t2 - t1).count();
                tickSeconds += tick;
                floorSeconds += std::chrono::duration<double>(t1 - t0).count();
                state.SetIterationTime(tick);
            }
            state.counters["tick_ratio_to_floor"] = tickSeconds / floorSeconds;
            state.counters["floor_ms"] =
                1e3 * floorSeconds / static_cast<double>(state.iterations());
        }
    }
    xcb_disconnect(c);
}
// A darkening of 1 % a tick reaches 100 % after a hundred ticks: the runs stay below that.
BENCHMARK(BM_LinuxTick)
    ->Args({3840, 2160})
    ->Args({1920, 1080})
    ->Iterations(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
