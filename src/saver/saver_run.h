#pragma once
// The saver run's rules, without any window: geometry, lights per mode, the tick, the mouse-move
// rule and the end of the run. A front end turns its events into these calls and does what they
// return; the run never calls back into it.
#include <vector>

#include "engine/aging_image.h"
#include "engine/light_core.h"
#include "engine/pixel_surface.h"
#include "saver/move_rule.h"
#include "settings/settings.h"

namespace vorel {

// What a front end is to do after an input event or a password's answer.
enum class EndStep {
    None,         // nothing: the saver goes on
    End,          // the run is over: take the saver down
    AskPassword,  // ask for the password, and give the answer to passwordAnswered()
};

class SaverRun final {
  public:
    // The surface holds the photograph; the run ages it in place. Lights are created here, in
    // index order: one in the whole-screen modes, eight otherwise. The settings and the screen
    // size enter the core here: the sides are brought within 0..kMaxScreenSide, and the aging
    // image takes the percentages as a file can hold them.
    // `protectedRun`: an end asks for the password first; it is decided once, when the run starts.
    SaverRun(const Settings& settings, PixelSurface surface, Randomness& random, bool protectedRun);

    int pixelScreenWidth() const { return image_.width(); }
    int pixelScreenHeight() const { return image_.height(); }
    // False when refreshInterval is 0 or negative: the picture then never changes.
    bool ticks() const { return settings_.refreshInterval > 0; }
    int refreshInterval() const { return settings_.refreshInterval; }

    // One tick of the front end's timer: every light steps in index order and its disc is aged.
    // Returns the rectangles of the work image that changed, for the front end to present; none
    // once every covered pixel has reached its limit.
    [[nodiscard]] std::vector<Rect> StepLights();

    // Input while the password is being asked for, or after the end, is answered with None and
    // changes nothing: the prompt has it, and moves under it never count towards the sixth.
    // A move: the sixth counted one asks to end.
    EndStep onMouseMove(double x, double y);
    // Any key asks to end.
    EndStep onKeyDown() { return requestEnd(); }
    // The window system asks the saver to close: the same as a key.
    EndStep onCloseRequest() { return requestEnd(); }
    // The answer to AskPassword: End when accepted; refused, the saver goes on (None), and the
    // next key or counted move asks again.
    EndStep passwordAnswered(bool accepted);

    bool isAskingPassword() const { return phase_ == Phase::AskingPassword; }
    bool hasEnded() const { return phase_ == Phase::Ended; }

    const std::vector<LightCore>& lights() const { return lights_; }
    const AgingImage& image() const { return image_; }
    int moveCount() const { return moves_.count(); }

  private:
    enum class Phase { Running, AskingPassword, Ended };

    EndStep requestEnd();

    LightWorld world() {
        return LightWorld{image_.width(), image_.height(), settings_.mode, random_};
    }

    const Settings settings_;
    AgingImage image_;
    Randomness& random_;
    std::vector<LightCore> lights_;
    MoveRule moves_;
    const bool protected_;
    Phase phase_ = Phase::Running;
};

}  // namespace vorel
