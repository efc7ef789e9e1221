// The pass and the lights on any screen size and any settings a file can hold: every pass equals
// the pass written out pixel by pixel as described, no deviation goes past the maximum, every
// changed pixel is reported, and a light's step keeps it where the rules say.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/aging_image.h"
#include "engine/light_core.h"
#include "fuzz_check.h"
#include "settings/settings_file.h"

namespace {

using vorel::Settings;

// The checking code's own branches are no coverage worth steering by, and tracing its
// comparisons over every pixel would cost most of the run's time.
#define VOREL_FUZZ_UNTRACED __attribute__((no_sanitize("coverage")))

int nearest(double v) { return static_cast<int>(std::nearbyint(v)); }

// Draws taken from the input; 0 once it runs out.
class InputRandom final : public vorel::Randomness {
  public:
    explicit InputRandom(FuzzedDataProvider& in) : in_(in) {}
    void reseed() override {}
    float uniform() override {
        // 24 bits: every value is an exact single in [0, 1).
        return static_cast<float>(in_.ConsumeIntegral<std::uint32_t>() >> 8) * 0x1p-24f;
    }

  private:
    FuzzedDataProvider& in_;
};

// The pass as described, one pixel at a time, on its own copy of the deviations and pixels.
class ReferencePass {
  public:
    ReferencePass(const std::vector<std::uint32_t>& pixels, int w, int h)
        : w_(w), h_(h), orig_(pixels), out_(pixels), dev_(pixels.size(), 0.0f) {}

    VOREL_FUZZ_UNTRACED void age(int x, int y, double r, int Sign, const Settings& s) {
        if (vorel::isWholeScreenMode(s.mode)) {
            for (int py = 0; py < h_; ++py)
                for (int px = 0; px < w_; ++px) process(px, py, Sign, s);
            return;
        }
        // The rows and columns from round(c - r) to round(c + r); only those on the screen can
        // hold a processed pixel.
        const int rowFrom = std::max(nearest(y - r), 0);
        const int rowTo = std::min(nearest(y + r), h_ - 1);
        const int colFrom = std::max(nearest(x - r), 0);
        const int colTo = std::min(nearest(x + r), w_ - 1);
        for (int yy = rowFrom; yy <= rowTo; ++yy)
            for (int xx = colFrom; xx <= colTo; ++xx) {
                const double dy = yy - y;
                const double dx = xx - x;
                if (std::sqrt(dy * dy + dx * dx) < r) process(xx, yy, Sign, s);
            }
    }

    float deviation(int x, int y) const { return dev_[index(x, y)]; }
    std::uint32_t pixel(int x, int y) const { return out_[index(x, y)]; }

  private:
    std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(w_) + x; }

    // The formula is chosen by the branch the new deviation took, before its limit.
    VOREL_FUZZ_UNTRACED static int channel(int o, float dev, bool towardsWhite) {
        const double d = dev;
        const double v = towardsWhite ? (255.0 - o) * d / 100.0 + o : d * o / 100.0 + o;
        return static_cast<int>(std::clamp(std::nearbyint(v), 0.0, 255.0));
    }

    VOREL_FUZZ_UNTRACED void process(int x, int y, int Sign, const Settings& s) {
        float& dev = dev_[index(x, y)];
        dev = s.speed * static_cast<float>(Sign) + dev;
        const bool towardsWhite = dev >= 0;
        if (towardsWhite) {
            if (dev > s.maxDevPerc) dev = s.maxDevPerc;
        } else {
            if (-dev > s.maxDevPerc) dev = -s.maxDevPerc;
        }
        const std::uint32_t o = orig_[index(x, y)];
        out_[index(x, y)] = vorel::packRgb(channel(vorel::redOf(o), dev, towardsWhite),
                                           channel(vorel::greenOf(o), dev, towardsWhite),
                                           channel(vorel::blueOf(o), dev, towardsWhite));
    }

    int w_, h_;
    std::vector<std::uint32_t> orig_, out_;
    std::vector<float> dev_;
};

Settings settingsFromFile(FuzzedDataProvider& in) {
    // Mostly a mode of the list, sometimes any 16-bit value a file can hold.
    const int mode =
        in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 6) : in.ConsumeIntegral<std::int16_t>();
    const auto number = [&in] { return std::to_string(in.ConsumeIntegral<std::int16_t>()); };
    const std::string file =
        std::to_string(mode) + " " + number() + " " + number() + " " + number();
    const auto read = vorel::parseSettingsFile(file);
    VOREL_FUZZ_CHECK(read.has_value());
    return *read;
}

// Every pixel as the described pass leaves it, no deviation past the maximum, and every pixel
// whose colour changed inside a reported rectangle; the stride's spare pixels untouched.
VOREL_FUZZ_UNTRACED void checkPicture(vorel::AgingImage& image, const ReferencePass& reference,
                                      const std::vector<std::uint32_t>& bits,
                                      const std::vector<std::uint32_t>& original, int w, int h,
                                      int stride, float limit) {
    const std::vector<vorel::Rect> changed = image.takeChanged();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t now = bits[std::size_t(y) * stride + x];
            VOREL_FUZZ_CHECK(image.deviation(x, y) == reference.deviation(x, y));
            VOREL_FUZZ_CHECK(now == reference.pixel(x, y));
            VOREL_FUZZ_CHECK(std::abs(image.deviation(x, y)) <= limit);
            if (now != original[std::size_t(y) * w + x]) {
                const bool reported = std::any_of(changed.begin(), changed.end(), [&](auto& r) {
                    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                });
                VOREL_FUZZ_CHECK(reported);
            }
        }
        for (int x = w; x < stride; ++x)
            VOREL_FUZZ_CHECK(bits[std::size_t(y) * stride + x] == 0xFF000000u);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const Settings settings = settingsFromFile(in);
    // Any side up to the limit now and then; mostly a small screen, so that the pixel-by-pixel
    // reference stays cheap and the runs many.
    const bool wide = in.ConsumeIntegralInRange(0, 7) == 0;
    const int w = in.ConsumeIntegralInRange(0, wide ? vorel::kMaxScreenSide : 40);
    const int h = in.ConsumeIntegralInRange(0, wide ? 1 : 40);
    const int stride = w + in.ConsumeIntegralInRange(0, 3);

    std::vector<std::uint32_t> original(std::size_t(w) * h);
    const std::uint32_t seed = in.ConsumeIntegral<std::uint32_t>();
    for (std::size_t i = 0; i < original.size(); ++i)
        original[i] = (seed * std::uint32_t(i + 1) ^ (seed >> 7)) & 0xFFFFFF;
    std::vector<std::uint32_t> bits(std::size_t(stride) * h, 0xFF000000u);
    for (int y = 0; y < h; ++y)
        std::copy_n(original.begin() + std::ptrdiff_t(y) * w, w,
                    bits.begin() + std::ptrdiff_t(y) * stride);

    vorel::AgingImage image(vorel::PixelSurface{bits.data(), w, h, stride}, settings);
    ReferencePass reference(original, w, h);
    InputRandom random(in);
    vorel::LightWorld world{w, h, settings.mode, random};

    const int lightCount = vorel::isWholeScreenMode(settings.mode) ? 1 : 8;
    std::vector<vorel::LightCore> lights;
    for (int i = 0; i < lightCount; ++i) lights.push_back(vorel::LightCore::createLightCore(world));

    const int ticks = in.ConsumeIntegralInRange(1, 3);
    for (int tick = 0; tick < ticks; ++tick) {
        for (vorel::LightCore& light : lights) {
            // Every light's disc goes to the image and to the reference, as the saver run does.
            const vorel::Disc call = light.doAction(world);
            image.AgeDisc(call.x, call.y, call.r, call.Sign);
            reference.age(call.x, call.y, call.r, call.Sign, settings);
            // One step: within the screen or a step's length off it, radius within 16..maxR,
            // and the disc where the light now is.
            VOREL_FUZZ_CHECK(call.x == light.left && call.y == light.top && call.r == light.r &&
                             call.Sign == light.Sign);
            VOREL_FUZZ_CHECK(light.r >= 16 && light.r <= light.maxR);
            VOREL_FUZZ_CHECK(light.left <= w && light.top <= h);
            VOREL_FUZZ_CHECK(light.left >= std::min(0, nearest(w - light.maxSpeed)));
            VOREL_FUZZ_CHECK(light.top >= std::min(0, nearest(h - light.maxSpeed)));
            VOREL_FUZZ_CHECK(std::abs(light.direction) <= 5 + 4 * 3.14159265358979);
            if (settings.mode == vorel::kBurning)
                VOREL_FUZZ_CHECK(light.left == 0 || light.left == w || light.top == 0 ||
                                 light.top == h);
        }
    }

    checkPicture(image, reference, bits, original, w, h, stride, std::abs(settings.maxDevPerc));
    return 0;
}
