#pragma once
#include <algorithm>
#include <cstdint>

namespace vorel {

enum Mode : std::int16_t {
    kFingerprints = 0,
    kBurning = 1,
    kDarkenScreen = 2,
    kLightenScreen = 3,
    kDarkenRandom = 4,
    kLightenRandom = 5,
    kDarkenLightenRandom = 6,
};
inline constexpr int kModeCount = 7;

// The four user settings. No range is enforced: a hand-edited file may hold anything that fits.
struct Settings {
    std::int16_t mode = kDarkenLightenRandom;
    float speed = 1.0f;                   // percentage points added per pass
    float maxDevPerc = 20.0f;             // largest deviation from the original colour, percent
    std::int16_t refreshInterval = 1000;  // milliseconds between ticks; <= 0 means no ticks

    bool operator==(const Settings&) const = default;
};

// The percentages a settings file can hold: hundredths from -32768 to 32767.
inline constexpr float kLowestPercent = -327.68f;
inline constexpr float kHighestPercent = 327.67f;

// Both percentages within the range above (a NaN or an infinity is not); the mode and the
// interval may be any 16-bit value. The file reader gives nothing else, the dialog keeps what it
// takes within the range, and the aging image brings whatever it is handed into it, as the pass
// takes nothing else.
inline bool fileCanHold(const Settings& settings) {
    const auto within = [](float v) { return v >= kLowestPercent && v <= kHighestPercent; };
    return within(settings.speed) && within(settings.maxDevPerc);
}

// A percentage brought within what a file can hold: NaN is 0, anything else is clamped.
inline float percentAFileCanHold(double v) {
    if (v != v) return 0.0f;
    return static_cast<float>(std::clamp(v, double(kLowestPercent), double(kHighestPercent)));
}

inline bool isWholeScreenMode(int mode) { return mode == kDarkenScreen || mode == kLightenScreen; }

}  // namespace vorel
