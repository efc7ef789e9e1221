#include "engine/light_core.h"

#include <cmath>

#include "base/rounding.h"
#include "settings/settings.h"

namespace vorel {

namespace {
constexpr double kFullTurn = 6.28318530717958;
constexpr double kEighthTurn = 0.7853981633974475;
constexpr double kHalfTurn = 3.14159265358979;

// floor(u * n): the product is exact in double for any screen size that fits an int.
int pick(float u, int n) { return floorToInt(static_cast<double>(u) * n); }
}  // namespace

// Burning: a random point on one of the four edges, each coordinate drawn after its own reseed.
void LightCore::jumpToRandomEdge(LightWorld& world) {
    Randomness& rnd = world.random;
    const int w = world.pixelScreenWidth;
    const int h = world.pixelScreenHeight;
    rnd.reseed();
    switch (pick(rnd.uniform(), 4)) {
        case 0:
            rnd.reseed();
            left = pick(rnd.uniform(), w);
            rnd.reseed();
            top = 0;
            break;
        case 1:
            rnd.reseed();
            left = w;
            rnd.reseed();
            top = pick(rnd.uniform(), h);
            break;
        case 2:
            rnd.reseed();
            left = pick(rnd.uniform(), w);
            rnd.reseed();
            top = h;
            break;
        default:
            rnd.reseed();
            left = 0;
            rnd.reseed();
            top = pick(rnd.uniform(), h);
            break;
    }
}

LightCore LightCore::createLightCore(LightWorld& world) {
    Randomness& rnd = world.random;
    const int mode = world.mode;
    LightCore light;
    if (mode == kBurning) {
        light.jumpToRandomEdge(world);
    } else {
        rnd.reseed();
        light.left = pick(rnd.uniform(), world.pixelScreenWidth);
        rnd.reseed();
        light.top = pick(rnd.uniform(), world.pixelScreenHeight);
        rnd.reseed();
    }
    light.r = static_cast<double>(rnd.uniform()) * 32;

    switch (mode) {
        case kFingerprints:
        case kBurning:
        case kDarkenScreen:
        case kDarkenRandom:
            light.Sign = -1;
            break;
        case kLightenScreen:
        case kLightenRandom:
            light.Sign = 1;
            break;
        default: {
            rnd.reseed();
            const double s = static_cast<double>(rnd.uniform()) * 2 - 1;
            light.Sign = (s > 0) - (s < 0);
            break;
        }
    }

    rnd.reseed();
    light.direction = static_cast<double>(rnd.uniform()) * kFullTurn;
    light.maxSpeed =
        (mode == kDarkenRandom || mode == kLightenRandom || mode == kDarkenLightenRandom) ? 100 : 8;
    light.maxR = mode == kBurning ? 300 : 50;
    return light;
}

Disc LightCore::doAction(LightWorld& world) {
    Randomness& rnd = world.random;
    const int w = world.pixelScreenWidth;
    const int h = world.pixelScreenHeight;

    rnd.reseed();
    const double step = static_cast<double>(rnd.uniform()) * maxSpeed;

    rnd.reseed();
    direction = direction + (2 * static_cast<double>(rnd.uniform()) * kEighthTurn - kEighthTurn);
    // The heading becomes a whole radian in -5..5: the remainder keeps the dividend's sign.
    direction = std::fmod(roundHalfEven(direction), roundHalfEven(kFullTurn));

    rnd.reseed();
    r = r + (2 * static_cast<double>(rnd.uniform()) * 4 - 4);
    if (r > maxR) r = maxR;
    if (r < 16) r = 16;

    if (world.mode == kBurning) {
        jumpToRandomEdge(world);
    } else {
        left = roundToInt(std::cos(direction) * step + left);
        top = roundToInt(top - step * std::sin(direction));
    }

    if (left < 0) {
        left = roundToInt(maxSpeed);
        direction = direction + kHalfTurn;
    }
    if (left > w) {
        left = roundToInt(w - maxSpeed);
        direction = direction + kHalfTurn;
    }
    if (top < 0) {
        top = roundToInt(maxSpeed);
        direction = direction + kHalfTurn;
    }
    if (top > h) {
        top = roundToInt(h - maxSpeed);
        direction = direction + kHalfTurn;
    }

    return Disc{left, top, r, Sign};
}

}  // namespace vorel
