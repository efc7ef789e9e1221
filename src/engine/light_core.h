#pragma once
// A light: wanders over the screen and, once per tick, moves, changes its radius and says where
// the pass should age the picture. It knows nothing of the picture itself.
#include "engine/pixel_surface.h"
#include "engine/randomness.h"

namespace vorel {

// Where one step of a light wants the picture aged: AgingImage::AgeDisc's arguments.
struct Disc {
    int x = 0;
    int y = 0;
    double r = 0.0;
    int Sign = 0;
    bool operator==(const Disc&) const = default;
};

// What a light reads of the world: the screen size, the mode and the generator.
// Requires sides within 0..kMaxScreenSide, as SaverRun hands them; a light then stays within
// maxSpeed of the screen and asks for a disc with a radius of at most maxR.
struct LightWorld {
    int pixelScreenWidth = 0;
    int pixelScreenHeight = 0;
    int mode = 0;
    Randomness& random;
};

class LightCore {
  public:
    // The centre of the light's disc, in pixels (top downwards), not a corner: the described
    // names are kept.
    int left = 0;
    int top = 0;
    double r = 0.0;
    int Sign = 0;
    double direction = 0.0;
    double maxSpeed = 0.0;
    double maxR = 0.0;

    static LightCore createLightCore(LightWorld& world);
    // One tick: step, turn, reduce the heading, resize, move, keep inside; returns the disc the
    // pass is to age, at the light's new place.
    [[nodiscard]] Disc doAction(LightWorld& world);

  private:
    void jumpToRandomEdge(LightWorld& world);
};

}  // namespace vorel
