// The pass and the tick, measured against what the machine can move with memcpy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/aging_image.h"
#include "engine/uniform_pass.h"
#include "saver/saver_run.h"
#include "whole_screen_run.h"

namespace {

using namespace vorel;

using bench::Desktop;

void BM_WholeScreenPass(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    bench::WholeScreenRun run(w, h, static_cast<std::int16_t>(state.range(2)));
    bench::StepSeconds total;
    for (auto _ : state) {
        const bench::StepSeconds step = run.step();
        total.pass += step.pass;
        total.floor += step.floor;
        total.reference += step.reference;
        state.SetIterationTime(step.pass);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ratio_to_floor"] = total.pass / total.floor;
    state.counters["ratio_to_memcpy"] = total.pass / total.reference;
    state.counters["floor_ms"] = 1e3 * total.floor / iterations;
    state.counters["memcpy_ms"] = 1e3 * total.reference / iterations;
    state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_WholeScreenPass)
    ->ArgNames({"w", "h", "mode"})
    ->Args({1920, 1080, kDarkenScreen})
    ->Args({1920, 1080, kLightenScreen})
    ->Args({3840, 2160, kDarkenScreen})
    ->Args({3840, 2160, kLightenScreen})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The deviations a whole-screen run goes through, from 0 to its maximum, for speeds and maxima a
// user picks (the default is speed 1, maximum 20), darkening and lightening.
std::vector<float> deviationsOfRuns() {
    std::vector<float> out;
    std::uint32_t pixel = 0;
    for (float speed : {1.0f, 0.5f, 0.37f, 2.5f, 10.0f})
        for (float maxDev : {20.0f, 60.0f, 100.0f})
            for (std::int16_t mode : {kDarkenScreen, kLightenScreen}) {
                Settings settings;
                settings.mode = mode;
                settings.speed = speed;
                settings.maxDevPerc = maxDev;
                AgingImage image(PixelSurface{&pixel, 1, 1, 1}, settings);
                const int sign = mode == kDarkenScreen ? -1 : 1;
                for (;;) {
                    image.AgeDisc(0, 0, 0, sign);
                    if (image.takeChanged().empty()) break;
                    out.push_back(image.deviation(0, 0));
                }
            }
    return out;
}

// What deciding between the vector formula and the tables costs a pass, and how often the tables
// win over the deviations of real runs.
void BM_VectorPathCheck(benchmark::State& state) {
    const VectorPath path = fastestVectorPath();
    const std::vector<float> deviations = deviationsOfRuns();
    std::vector<std::array<std::uint8_t, 256>> tables(deviations.size());
    int fallbacks = 0;
    for (std::size_t i = 0; i < deviations.size(); ++i) {
        std::uint8_t table[256];
        for (int o = 0; o < 256; ++o) table[o] = agedChannel(o, deviations[i]);
        fallbacks += !vectorPathMatches(path, deviations[i], table);
        std::copy(std::begin(table), std::end(table), tables[i].begin());
    }
    std::size_t i = 0;
    for (auto _ : state) {
        std::uint8_t table[256];
        std::copy(tables[i].begin(), tables[i].end(), table);
        benchmark::DoNotOptimize(vectorPathMatches(path, deviations[i], table));
        i = (i + 1) % deviations.size();
    }
    state.counters["passes"] = static_cast<double>(deviations.size());
    state.counters["fallback_rate"] = fallbacks / static_cast<double>(deviations.size());
    state.SetLabel(path == VectorPath::kAvx2   ? "avx2"
                   : path == VectorPath::kSse2 ? "sse2"
                                               : "none");
}
BENCHMARK(BM_VectorPathCheck)->Unit(benchmark::kMicrosecond);

void BM_DiscPass(benchmark::State& state) {
    Desktop desktop(1920, 1080);
    Settings settings;
    settings.mode = kFingerprints;
    AgingImage image(desktop.surface, settings);
    const double r = static_cast<double>(state.range(0));
    int sign = -1;
    for (auto _ : state) {
        image.AgeDisc(960, 540, r, sign);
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

void BM_TickFingerprints(benchmark::State& state) {
    Desktop desktop(1920, 1080);
    FixedClock clock;
    ClockSeededRandom random(clock);
    Settings settings;
    settings.mode = kFingerprints;
    SaverRun run(settings, desktop.surface, random, /*protectedRun=*/false);
    for (auto _ : state) {
        const std::vector<Rect> changed = run.StepLights();
        benchmark::DoNotOptimize(changed.data());
    }
}
BENCHMARK(BM_TickFingerprints)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
