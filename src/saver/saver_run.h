#pragma once
// The saver run's rules, without any window: geometry, lights per mode, the tick, the mouse-move
// rule and the unload decision. A front end turns its events into these calls.
#include <vector>

#include "engine/aging_image.h"
#include "engine/light_core.h"
#include "engine/pixel_surface.h"
#include "settings/settings.h"

namespace vorel {

class SaverHost {
  public:
    virtual ~SaverHost() = default;
    // Put these rectangles of the work image on the screen.
    virtual void present(const std::vector<Rect>& changed) = 0;
    virtual bool isPasswordProtected() = 0;
    // Asks for the password over the saver; true when accepted. May run a nested event loop.
    virtual bool verifyPassword() = 0;
};

class SaverRun final : private LightTarget {
  public:
    // The surface holds the photograph; the run ages it in place. Lights are created here, in
    // index order: one in the whole-screen modes, eight otherwise. The settings and the screen
    // size enter the core here, and are brought within what the pass requires: percentages that
    // a file can hold, sides within 0..kMaxScreenSide.
    SaverRun(const Settings& settings, PixelSurface surface, Randomness& random);

    int pixelScreenWidth() const { return image_.width(); }
    int pixelScreenHeight() const { return image_.height(); }
    // False when refreshInterval is 0 or negative: the picture then never changes.
    bool ticks() const { return settings_.refreshInterval > 0; }
    int refreshInterval() const { return settings_.refreshInterval; }

    // Timer1_Timer: every light steps in index order, then the changed rectangles are presented.
    void StepLights(SaverHost& host);

    // picScreen_MouseMove: true when this move asks the saver to end.
    bool onMouseMove(double x, double y);
    // Form_KeyDown: any key asks the saver to end.
    bool onKeyDown() const { return true; }
    // Form_Unload: false when the password was asked for and refused (the saver goes on).
    bool mayUnload(SaverHost& host);

    const std::vector<LightCore>& lights() const { return lights_; }
    const AgingImage& image() const { return image_; }
    int moveCount() const { return moveCount_; }

  private:
    void Lighten(int x, int y, double r, int Sign) override;

    const Settings settings_;
    AgingImage image_;
    Randomness& random_;
    std::vector<LightCore> lights_;
    int firstMouseX_ = 0;
    int firstMouseY_ = 0;
    int moveCount_ = 0;
};

}  // namespace vorel
