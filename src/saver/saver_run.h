#pragma once
// The saver run's rules, without any window: geometry, lights per mode, the tick, the mouse-move
// rule and the unload decision. A front end turns its events into these calls.
#include <vector>

#include "engine/aging_image.h"
#include "engine/light_core.h"
#include "engine/pixel_surface.h"
#include "platform/password_lock.h"
#include "settings/settings.h"

namespace vorel {

class SaverRun final {
  public:
    // The surface holds the photograph; the run ages it in place. Lights are created here, in
    // index order: one in the whole-screen modes, eight otherwise. The settings and the screen
    // size enter the core here: the sides are brought within 0..kMaxScreenSide, and the aging
    // image takes the percentages as a file can hold them.
    SaverRun(const Settings& settings, PixelSurface surface, Randomness& random);

    int pixelScreenWidth() const { return image_.width(); }
    int pixelScreenHeight() const { return image_.height(); }
    // False when refreshInterval is 0 or negative: the picture then never changes.
    bool ticks() const { return settings_.refreshInterval > 0; }
    int refreshInterval() const { return settings_.refreshInterval; }

    // One tick of the front end's timer: every light steps in index order and its disc is aged.
    // Returns the rectangles of the work image that changed, for the front end to present; none
    // once every covered pixel has reached its limit.
    [[nodiscard]] std::vector<Rect> StepLights();

    // The mouse moved over the picture, at (x, y) in its pixels: true when this move asks the
    // saver to end.
    bool onMouseMove(double x, double y);
    // A key went down: any key asks the saver to end.
    bool onKeyDown() const { return true; }
    // The saver was asked to end: false when the password was asked for and refused (the saver
    // goes on).
    bool mayUnload(PasswordLock& lock);

    const std::vector<LightCore>& lights() const { return lights_; }
    const AgingImage& image() const { return image_; }
    int moveCount() const { return moveCount_; }

  private:
    LightWorld world() {
        return LightWorld{image_.width(), image_.height(), settings_.mode, random_};
    }

    const Settings settings_;
    AgingImage image_;
    Randomness& random_;
    std::vector<LightCore> lights_;
    int firstMouseX_ = 0;
    int firstMouseY_ = 0;
    int moveCount_ = 0;
};

}  // namespace vorel
