#pragma once
// The deviation field and the pass that recolours pixels from it. Colours are always recomputed
// from the originals, so a deviation is absolute, never cumulative on what is shown.
#include <cstdint>
#include <vector>

#include "engine/pixel_surface.h"
#include "settings/settings.h"

namespace vorel {

class AgingImage {
  public:
    // Takes the original colours from the surface as it is now (the photograph). The surface's
    // memory must outlive this object; the pass writes into it directly.
    explicit AgingImage(PixelSurface surface);

    int width() const { return surface_.width; }
    int height() const { return surface_.height; }

    // The pass: a disc of radius r round (x, y), or every pixel in the whole-screen modes.
    // Reads mode, speed and maxDevPerc from the settings at every call.
    // Requires: fileCanHold(settings); r finite; |x|, |y| and |r| at most kMaxScreenSide; a
    // surface whose sides are within 0..kMaxScreenSide. SaverRun ensures the first and the last,
    // the lights the rest.
    void Lighten(int x, int y, double r, int Sign, const Settings& settings);

    float deviation(int x, int y) const {
        return uniform_ ? uniformDeviation_ : deviation_[index(x, y)];
    }
    std::uint8_t origRed(int x, int y) const { return origRed_[index(x, y)]; }
    std::uint8_t origGreen(int x, int y) const { return origGreen_[index(x, y)]; }
    std::uint8_t origBlue(int x, int y) const { return origBlue_[index(x, y)]; }

    // Rectangles whose pixels changed colour since the last takeChanged(), one per pass at most.
    const std::vector<Rect>& changed() const { return changed_; }
    std::vector<Rect> takeChanged();

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(surface_.width) +
               static_cast<std::size_t>(x);
    }
    bool passRow(int y, int xFrom, int xTo, float delta, float maxDev);
    bool passWholeUniform(float delta, float maxDev);
    void useTable(float d);

    PixelSurface surface_;
    // While every pixel shares one deviation (from the start, and for the whole run in the
    // whole-screen modes) it is held once in uniformDeviation_ and the field is not touched; the
    // first disc pass writes it out.
    bool uniform_ = true;
    float uniformDeviation_ = 0.0f;
    std::vector<float> deviation_;
    std::vector<std::uint8_t> origRed_, origGreen_, origBlue_;
    std::vector<Rect> changed_;
    // The maximum of the last pass was below zero (see agedChannel).
    bool negativeMaximum_ = false;
    // The channel table for the last deviation used: a row whose pixels share one deviation costs
    // a lookup a channel instead of three divisions.
    float tableDeviation_ = 0.0f;
    bool tableNegativeMaximum_ = false;
    bool tableValid_ = false;
    std::uint8_t table_[256] = {};
    // For a whole-screen pass: red already in place, and green and blue looked up as a pair.
    std::vector<std::uint32_t> redTable_, greenBlueTable_;
};

// One channel's new value for an original channel o at deviation dev, clamped to 0..255. The
// formula (towards white or towards black) follows the sign the deviation had before the pass
// limited it. With a maximum of 0 or more the limit keeps that sign; with a negative maximum (a
// hand-edited file) both limits put the deviation on the other side of zero, so the formula is the
// one of the opposite sign: negativeMaximum says so. At 0 either gives the original.
std::uint8_t agedChannel(int o, float dev, bool negativeMaximum = false);

}  // namespace vorel
