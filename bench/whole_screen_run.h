#pragma once
// The whole-screen pass and the memcpy it is measured against, timed in turn in one run so that
// all see the same machine state. Shared by the Google Benchmark program and the plain timing
// program that the Windows build runs.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/aging_image.h"

namespace vorel::bench {

// Keeps the compiler from dropping or moving the copies around the clock reads.
inline void touchMemory(void* p) { asm volatile("" : : "r"(p) : "memory"); }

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

// The bytes a whole-screen pass must move while every pixel shares one deviation: the three
// original channels in and the pixel out, 7 a pixel. Nothing can repaint the picture for less.
struct FloorReference {
    explicit FloorReference(std::size_t n) : orig(3 * n), pixels(n) {}
    void run() {
        const std::size_t n = pixels.size();
        auto* out = reinterpret_cast<unsigned char*>(pixels.data());
        std::memcpy(out, orig.data(), 3 * n);
        std::memset(out + 3 * n, 0, n);
        touchMemory(out);
    }
    std::vector<unsigned char> orig;
    std::vector<std::uint32_t> pixels;
};

// The bytes a pass that keeps a deviation per pixel moves, 15 a pixel: the deviation in and out
// (4 + 4) besides the floor's 7. The measure the pass was first held to.
struct MemcpyReference {
    explicit MemcpyReference(std::size_t n) : devIn(n), devOut(n), floor(n) {}
    void run() {
        std::memcpy(devOut.data(), devIn.data(), 4 * devIn.size());
        floor.run();
    }
    std::vector<float> devIn, devOut;
    FloorReference floor;
};

struct StepSeconds {
    double pass = 0, floor = 0, reference = 0;
};

// A run of a whole-screen mode at the default speed and maximum, with the sign turning at each
// step so that the picture keeps changing instead of resting at the maximum.
class WholeScreenRun {
  public:
    WholeScreenRun(int w, int h, std::int16_t mode)
        : desktop_(w, h),
          image_(desktop_.surface, defaultsIn(mode)),
          floor_(static_cast<std::size_t>(w) * h),
          reference_(static_cast<std::size_t>(w) * h),
          sign_(mode == kDarkenScreen ? -1 : 1) {}

    StepSeconds step() {
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        floor_.run();
        const auto t1 = Clock::now();
        reference_.run();
        const auto t2 = Clock::now();
        image_.AgeDisc(0, 0, 0, sign_);
        touchMemory(desktop_.pixels.data());
        const auto t3 = Clock::now();
        sign_ = -sign_;
        image_.takeChanged();
        auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
        return {seconds(t3 - t2), seconds(t1 - t0), seconds(t2 - t1)};
    }

  private:
    static Settings defaultsIn(std::int16_t mode) {
        Settings settings;
        settings.mode = mode;
        return settings;
    }

    Desktop desktop_;
    AgingImage image_;
    FloorReference floor_;
    MemcpyReference reference_;
    int sign_;
};

}  // namespace vorel::bench
