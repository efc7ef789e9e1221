#include "saver/saver_run.h"

#include "engine/rounding.h"

namespace vorel {

SaverRun::SaverRun(const Settings& settings, PixelSurface surface, Randomness& random)
    : settings_(settingsAFileCanHold(settings)),
      image_(withinScreenLimits(surface)),
      random_(random) {
    const int lightCount = isWholeScreenMode(settings_.mode) ? 1 : 8;
    LightWorld world{image_.width(), image_.height(), settings_.mode, random_, *this};
    const LightCore lightFactory;
    lights_.reserve(lightCount);
    for (int i = 0; i < lightCount; ++i) lights_.push_back(lightFactory.createLightCore(world));
}

void SaverRun::StepLights(SaverHost& host) {
    LightWorld world{image_.width(), image_.height(), settings_.mode, random_, *this};
    for (LightCore& light : lights_) light.doAction(world);
    const std::vector<Rect> changed = image_.takeChanged();
    // Nothing to show once every covered pixel has reached its limit.
    if (!changed.empty()) host.present(changed);
}

void SaverRun::Lighten(int x, int y, double r, int Sign) {
    image_.Lighten(x, y, r, Sign, settings_);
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

bool SaverRun::mayUnload(SaverHost& host) {
    return !host.isPasswordProtected() || host.verifyPassword();
}

}  // namespace vorel
