#pragma once
// The deviation field and the pass that recolours pixels from it. Colours are always recomputed
// from the originals, so a deviation is absolute, never cumulative on what is shown.
#include <cstdint>
#include <vector>

#include "engine/deviation_field.h"
#include "engine/pixel_surface.h"
#include "settings/settings.h"

namespace vorel {

class AgingImage {
  public:
    // Takes the original colours from the surface as it is now (the photograph), and the run's
    // speed, maximum and mode, which never change during a run: they are read here once, and the
    // two percentages brought within what a file can hold (percentAFileCanHold), so that no pass
    // meets a NaN, an infinity or a value its conversions cannot take. The surface's memory must
    // outlive this object; the pass writes into it directly.
    AgingImage(PixelSurface surface, const Settings& settings);

    int width() const { return surface_.width; }
    int height() const { return surface_.height; }

    // The pass, over a disc of radius r round (x, y), or over every pixel in the whole-screen
    // modes: adds Sign times the speed to each covered pixel's deviation, kept within the maximum
    // on either side of zero. A positive Sign lightens and a negative one darkens (the other way
    // round under a negative maximum, see agedChannel); 0 changes nothing.
    // Requires: r finite; |x|, |y| and |r| at most kMaxScreenSide; a surface whose sides are
    // within 0..kMaxScreenSide. SaverRun ensures the last, the lights the rest.
    void AgeDisc(int x, int y, double r, int Sign);

    float deviation(int x, int y) const {
        return wholeScreen_ ? uniformDeviation_ : deviation_.at(index(x, y));
    }
    // What the field of deviations takes a pixel: 1 or 2 bytes, or 4 for a float (see
    // DeviationField); 0 in the whole-screen modes, which keep no field.
    int deviationBytesAPixel() const { return wholeScreen_ ? 0 : deviation_.bytesAPixel(); }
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
    bool passRow(int y, int xFrom, int xTo, int sign, float delta, float maxDev);
    bool passWholeScreen(float delta, float maxDev);
    void useTable(float d);

    PixelSurface surface_;
    const float speed_;
    const float maximum_;
    // The maximum is below zero (see agedChannel): the formula of every pixel is the opposite one.
    const bool negativeMaximum_;
    // Every pass covers the whole screen, so all pixels always share one deviation: it is held
    // once in uniformDeviation_, and there is no field of deviations. Otherwise only the field.
    const bool wholeScreen_;
    float uniformDeviation_ = 0.0f;
    DeviationField deviation_;
    // A row's deviations where they are not all alike, as floats for the colour loop.
    std::vector<float> rowDeviations_;
    std::vector<std::uint8_t> origRed_, origGreen_, origBlue_;
    std::vector<Rect> changed_;
    // The channel table for the last deviation used: a row whose pixels share one deviation costs
    // a lookup a channel instead of three divisions.
    float tableDeviation_ = 0.0f;
    bool tableValid_ = false;
    std::uint8_t table_[256] = {};
    // While the deviations take a byte a pixel: the channel table of each value's number, 256
    // entries a number, so that a row of mixed deviations costs three lookups a pixel.
    std::vector<std::uint8_t> numberTables_;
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
