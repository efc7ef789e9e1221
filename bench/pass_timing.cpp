// vorel-pass-timing: the whole-screen pass against memcpy, without Google Benchmark, so that the
// Windows build (which has no Google Benchmark) measures its own pass, under Wine or on Windows.
// Prints, for each screen size, the median over the steps of one run of the pass's time and of
// its ratio to the 7-byte floor and to the 15-byte reference, and the vector path taken.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/uniform_pass.h"
#include "whole_screen_run.h"

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const char* nameOf(vorel::VectorPath path) {
    switch (path) {
        case vorel::VectorPath::kAvx2:
            return "avx2";
        case vorel::VectorPath::kSse2:
            return "sse2";
        case vorel::VectorPath::kNone:
            break;
    }
    return "tables";
}

}  // namespace

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int sizes[][2] = {{1920, 1080}, {3840, 2160}};
    for (const auto& size : sizes)
        for (std::int16_t mode : {vorel::kDarkenScreen, vorel::kLightenScreen}) {
            vorel::bench::WholeScreenRun run(size[0], size[1], mode);
            for (int i = 0; i < 5; ++i) run.step();  // first touches of the memory
            std::vector<double> pass, toFloor, toReference, floor;
            for (int i = 0; i < steps; ++i) {
                const vorel::bench::StepSeconds s = run.step();
                pass.push_back(s.pass);
                floor.push_back(s.floor);
                toFloor.push_back(s.pass / s.floor);
                toReference.push_back(s.pass / s.reference);
            }
            std::printf(
                "size=%dx%d mode=%d path=%s pass_ms=%.3f floor_ms=%.3f ratio_to_floor=%.3f "
                "ratio_to_memcpy=%.3f steps=%d\n",
                size[0], size[1], mode, nameOf(vorel::fastestVectorPath()), 1e3 * median(pass),
                1e3 * median(floor), median(toFloor), median(toReference), steps);
        }
    return 0;
}
