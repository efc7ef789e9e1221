#include "saver/saver_run.h"

namespace vorel {

SaverRun::SaverRun(const Settings& settings, PixelSurface surface, Randomness& random,
                   bool protectedRun)
    : settings_(settings),
      image_(withinScreenLimits(surface), settings),
      random_(random),
      protected_(protectedRun) {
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

EndStep SaverRun::onMouseMove(double x, double y) {
    if (phase_ != Phase::Running) return EndStep::None;
    return moves_.moved(x, y) ? requestEnd() : EndStep::None;
}

EndStep SaverRun::requestEnd() {
    if (phase_ != Phase::Running) return EndStep::None;
    if (protected_) {
        phase_ = Phase::AskingPassword;
        return EndStep::AskPassword;
    }
    phase_ = Phase::Ended;
    return EndStep::End;
}

EndStep SaverRun::passwordAnswered(bool accepted) {
    if (phase_ != Phase::AskingPassword) return EndStep::None;
    phase_ = accepted ? Phase::Ended : Phase::Running;
    return accepted ? EndStep::End : EndStep::None;
}

}  // namespace vorel
