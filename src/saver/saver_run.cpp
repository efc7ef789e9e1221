#include "saver/saver_run.h"

#include "base/rounding.h"

namespace vorel {

SaverRun::SaverRun(const Settings& settings, PixelSurface surface, Randomness& random)
    : settings_(settings), image_(withinScreenLimits(surface), settings), random_(random) {
    const int lightCount = isWholeScreenMode(settings_.mode) ? 1 : 8;
    LightWorld lightWorld = world();
    lights_.reserve(lightCount);
    for (int i = 0; i < lightCount; ++i) lights_.push_back(LightCore::createLightCore(lightWorld));
}

std::vector<Rect> SaverRun::StepLights() {
    LightWorld lightWorld = world();
    for (LightCore& light : lights_) {
        const Disc disc = light.doAction(lightWorld);
        image_.AgeDisc(disc.x, disc.y, disc.r, disc.Sign);
    }
    return image_.takeChanged();
}

bool SaverRun::onMouseMove(double x, double y) {
    // The reference is taken from the first event not at (0, 0) and never moves again.
    if (firstMouseX_ == 0 && firstMouseY_ == 0) {
        firstMouseX_ = roundToInt(x);
        firstMouseY_ = roundToInt(y);
    }
    if (x == firstMouseX_ && y == firstMouseY_) return false;
    if (moveCount_ <= 4) {
        ++moveCount_;
        return false;
    }
    return true;
}

bool SaverRun::mayUnload(PasswordLock& lock) {
    return !lock.isPasswordProtected() || lock.verifyPassword();
}

}  // namespace vorel
