#pragma once
// The whole-screen pass while every pixel shares one deviation, with the channel formula evaluated
// in vector registers. Internal to the engine: AgingImage takes the fastest path, the tests and the
// benchmark name one.
#include <cstdint>

#include "engine/pixel_surface.h"

namespace vorel {

enum class VectorPath { kNone, kSse2, kAvx2 };

// Whether this build and this processor run path; kNone, which has no vector code, never runs.
bool canRun(VectorPath path);
// The fastest path that runs here, kNone where the build has none (other processors than x86-64).
VectorPath fastestVectorPath();

// Whether path gives table[o] for every channel value o at deviation dev, where table holds
// agedChannel(o, dev). It is asked before each pass: the single-precision formula meets the
// described double one everywhere except, rarely, for a value within 2^-16 of a half.
bool vectorPathMatches(VectorPath path, float dev, const std::uint8_t (&table)[256]);

// Row-major original planes, surface.width bytes a row.
struct OriginalPlanes {
    const std::uint8_t* red;
    const std::uint8_t* green;
    const std::uint8_t* blue;
};

// Repaints every pixel of surface from the planes at deviation dev; table holds
// agedChannel(o, dev). Requires vectorPathMatches(path, dev, table).
void ageUniformVector(VectorPath path, float dev, const std::uint8_t (&table)[256],
                      const OriginalPlanes& planes, PixelSurface surface);

}  // namespace vorel
