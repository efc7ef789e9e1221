// The pass and the tick, measured against what the machine can move with memcpy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "engine/aging_image.h"
#include "saver/saver_run.h"

namespace {

using namespace vorel;

struct Desktop {
    Desktop(int w, int h) : pixels(static_cast<std::size_t>(w) * h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[static_cast<std::size_t>(y) * w + x] =
                    packRgb(x & 255, y & 255, (x ^ y) & 255);
        surface = {pixels.data(), w, h, w};
    }
    std::vector<std::uint32_t> pixels;
    PixelSurface surface;
};

// The bytes a whole-screen pass must move, per pixel: the deviation in and out (4 + 4), the three
// original channels in (3) and the pixel out (4). The reference moves exactly that with memcpy.
struct MemcpyReference {
    explicit MemcpyReference(std::size_t n) : devIn(n), devOut(n), orig(3 * n), pixels(n) {}
    void run() {
        const std::size_t n = devIn.size();
        std::memcpy(devOut.data(), devIn.data(), 4 * n);
        auto* out = reinterpret_cast<unsigned char*>(pixels.data());
        std::memcpy(out, orig.data(), 3 * n);
        std::memset(out + 3 * n, 0, n);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    std::vector<float> devIn, devOut;
    std::vector<unsigned char> orig;
    std::vector<std::uint32_t> pixels;
};

void BM_WholeScreenPass(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    Desktop desktop(w, h);
    AgingImage image(desktop.surface);
    MemcpyReference reference(static_cast<std::size_t>(w) * h);
    Settings settings;
    settings.mode = kDarkenScreen;
    settings.speed = 1;
    settings.maxDevPerc = 20;
    using Clock = std::chrono::steady_clock;
    double passSeconds = 0, referenceSeconds = 0;
    int sign = -1;
    for (auto _ : state) {
        // Interleaved, so both see the same machine state.
        auto t0 = Clock::now();
        reference.run();
        auto t1 = Clock::now();
        image.Lighten(0, 0, 0, sign, settings);
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        sign = -sign;  // keeps the picture changing instead of resting at the maximum
        image.takeChanged();
        const double pass = std::chrono::duration<double>(t2 - t1).count();
        passSeconds += pass;
        referenceSeconds += std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(pass);
    }
    state.counters["ratio_to_memcpy"] = passSeconds / referenceSeconds;
    state.counters["memcpy_ms"] = 1e3 * referenceSeconds / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_WholeScreenPass)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_DiscPass(benchmark::State& state) {
    Desktop desktop(1920, 1080);
    AgingImage image(desktop.surface);
    Settings settings;
    settings.mode = kFingerprints;
    const double r = static_cast<double>(state.range(0));
    int sign = -1;
    for (auto _ : state) {
        image.Lighten(960, 540, r, sign, settings);
        sign = -sign;
        image.takeChanged();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DiscPass)->Arg(16)->Arg(50)->Arg(300)->Unit(benchmark::kMicrosecond);

class FixedClock final : public vorel::Clock {
  public:
    float secondsSinceMidnight() override { return 12345.0f; }
};

class NullHost final : public SaverHost {
  public:
    void present(const std::vector<Rect>& changed) override {
        benchmark::DoNotOptimize(changed.data());
    }
    bool isPasswordProtected() override { return false; }
    bool verifyPassword() override { return true; }
};

void BM_TickFingerprints(benchmark::State& state) {
    Desktop desktop(1920, 1080);
    FixedClock clock;
    ClockSeededRandom random(clock);
    Settings settings;
    settings.mode = kFingerprints;
    SaverRun run(settings, desktop.surface, random);
    NullHost host;
    for (auto _ : state) run.StepLights(host);
}
BENCHMARK(BM_TickFingerprints)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
