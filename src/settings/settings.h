#pragma once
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

// The four user settings. No range is enforced: a hand-edited file may hold anything that fits.
struct Settings {
    std::int16_t mode = kDarkenLightenRandom;
    float speed = 1.0f;                   // percentage points added per pass
    float maxDevPerc = 20.0f;             // largest deviation from the original colour, percent
    std::int16_t refreshInterval = 1000;  // milliseconds between ticks; <= 0 means no ticks

    bool operator==(const Settings&) const = default;
};

inline bool isWholeScreenMode(int mode) { return mode == kDarkenScreen || mode == kLightenScreen; }

}  // namespace vorel
