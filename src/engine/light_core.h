#pragma once
// A light: wanders over the screen and, once per tick, moves, changes its radius and calls the
// pass at its new place.
#include "engine/pixel_surface.h"
#include "engine/randomness.h"

namespace vorel {

// Whoever hosts the pass (the saver run; a recorder in tests).
class LightTarget {
  public:
    virtual ~LightTarget() = default;
    virtual void Lighten(int x, int y, double r, int Sign) = 0;
};

// What a light reads of the world: the screen size, the mode, the generator and the pass.
// Requires sides within 0..kMaxScreenSide, as SaverRun hands them; a light then stays within
// maxSpeed of the screen and calls the pass with a radius of at most maxR.
struct LightWorld {
    int pixelScreenWidth = 0;
    int pixelScreenHeight = 0;
    int mode = 0;
    Randomness& random;
    LightTarget& target;
};

class LightCore {
  public:
    int left = 0;
    int top = 0;
    double r = 0.0;
    int Sign = 0;
    double direction = 0.0;
    double maxSpeed = 0.0;
    double maxR = 0.0;

    // Called on a factory instance whose own fields are never used.
    LightCore createLightCore(LightWorld& world) const;
    // One tick: step, turn, reduce the heading, resize, move, keep inside, then the pass.
    void doAction(LightWorld& world);

  private:
    void jumpToRandomEdge(LightWorld& world);
};

}  // namespace vorel
