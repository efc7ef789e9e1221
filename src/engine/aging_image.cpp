#include "engine/aging_image.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "base/rounding.h"
#include "engine/uniform_pass.h"

namespace vorel {

namespace {

// agedChannel without calls, for the vectorised loop; same result for every deviation that the
// pass can produce (|value| far below 2^51).
inline int agedChannelFast(int o, double d, bool negativeMaximum) {
    const double od = o;
    const double towardsWhite = (255.0 - od) * d;
    const double towardsBlack = d * od;
    const double v = ((d >= 0) != negativeMaximum ? towardsWhite : towardsBlack) / 100.0 + od;
    return static_cast<int>(std::max(0.0, std::min(255.0, roundHalfEvenSmall(v))));
}

}  // namespace

std::uint8_t agedChannel(int o, float dev, bool negativeMaximum) {
    const double d = dev;
    const double v = (d >= 0) != negativeMaximum ? (255.0 - o) * d / 100.0 + o : d * o / 100.0 + o;
    const double rounded = roundHalfEven(v);
    // Out-of-range maxima (a hand-edited file) must not spill into the neighbouring channel.
    if (!(rounded >= 0.0)) return 0;
    if (rounded > 255.0) return 255;
    return static_cast<std::uint8_t>(rounded);
}

AgingImage::AgingImage(PixelSurface surface, const Settings& settings)
    : surface_(surface),
      speed_(percentAFileCanHold(settings.speed)),
      maximum_(percentAFileCanHold(settings.maxDevPerc)),
      negativeMaximum_(maximum_ < 0),
      wholeScreen_(isWholeScreenMode(settings.mode)),
      deviation_(wholeScreen_ ? 0 : static_cast<std::size_t>(surface.width) * surface.height) {
    const std::size_t count = static_cast<std::size_t>(surface.width) * surface.height;
    origRed_.resize(count);
    origGreen_.resize(count);
    origBlue_.resize(count);
    for (int y = 0; y < surface.height; ++y) {
        const std::uint32_t* row = surface.row(y);
        const std::size_t base = index(0, y);
        for (int x = 0; x < surface.width; ++x) {
            origRed_[base + x] = static_cast<std::uint8_t>(redOf(row[x]));
            origGreen_[base + x] = static_cast<std::uint8_t>(greenOf(row[x]));
            origBlue_[base + x] = static_cast<std::uint8_t>(blueOf(row[x]));
        }
    }
}

std::vector<Rect> AgingImage::takeChanged() {
    std::vector<Rect> out;
    out.swap(changed_);
    return out;
}

// One row of the pass, pixels xFrom <= x < xTo. Returns whether the row's picture changed.
// Every pixel always shows agedChannel of its original and its deviation (at a deviation of 0 that
// is the original itself), so a row whose deviations did not move needs no colour work at all.
// The loops are plain, without calls or branches, so that the compiler vectorises them.
bool AgingImage::passRow(int y, int xFrom, int xTo, int sign, float delta, float maxDev) {
    const std::size_t base = index(0, y);
    const std::uint8_t* red = origRed_.data() + base;
    const std::uint8_t* green = origGreen_.data() + base;
    const std::uint8_t* blue = origBlue_.data() + base;
    std::uint32_t* out = surface_.row(y);

    rowDeviations_.resize(static_cast<std::size_t>(xTo - xFrom));
    const DeviationField::RowStep step =
        deviation_.step(base + xFrom, base + xTo, sign, delta, maxDev, rowDeviations_.data());
    if (!step.moved) return false;
    const float first = step.first;
    const bool mixed = step.mixed;

    if (!mixed) {
        // A fresh disc, or a row that has only ever seen one light: one deviation for the row,
        // so a colour is three table lookups.
        useTable(first);
        const std::uint8_t* table = table_;
        for (int x = xFrom; x < xTo; ++x) {
            out[x] = packRgb(table[red[x]], table[green[x]], table[blue[x]]);
        }
    } else if (deviation_.bytesAPixel() == 1) {
        const std::size_t known = deviation_.distinctValues();
        for (std::size_t n = numberTables_.size() / 256; n < known; ++n) {
            const float d = deviation_.value(static_cast<std::uint16_t>(n));
            for (int o = 0; o < 256; ++o)
                numberTables_.push_back(agedChannel(o, d, negativeMaximum_));
        }
        const std::uint8_t* number = deviation_.byteNumbers() + base;
        const std::uint8_t* tables = numberTables_.data();
        for (int x = xFrom; x < xTo; ++x) {
            const std::uint8_t* table = tables + std::size_t{number[x]} * 256;
            out[x] = packRgb(table[red[x]], table[green[x]], table[blue[x]]);
        }
    } else {
        if (!numberTables_.empty()) std::vector<std::uint8_t>().swap(numberTables_);
        const float* dev = rowDeviations_.data();
        for (int x = xFrom; x < xTo; ++x) {
            const double d = dev[x - xFrom];
            const bool inverted = negativeMaximum_;
            out[x] = (static_cast<std::uint32_t>(agedChannelFast(red[x], d, inverted)) << 16) |
                     (static_cast<std::uint32_t>(agedChannelFast(green[x], d, inverted)) << 8) |
                     static_cast<std::uint32_t>(agedChannelFast(blue[x], d, inverted));
        }
    }
    return true;
}

void AgingImage::useTable(float d) {
    if (tableValid_ && tableDeviation_ == d) return;
    for (int o = 0; o < 256; ++o) table_[o] = agedChannel(o, d, negativeMaximum_);
    tableDeviation_ = d;
    tableValid_ = true;
}

// The whole-screen pass, where all pixels share one deviation: one number changes, and the
// picture is repainted from the originals, computed in vector registers where they give exactly
// the table's 256 values, else through two tables. Returns whether anything changed.
bool AgingImage::passWholeScreen(float delta, float maxDev) {
    const float d = limitDeviation(delta + uniformDeviation_, maxDev);
    if (d == uniformDeviation_) return false;
    uniformDeviation_ = d;
    useTable(d);
    const VectorPath path = fastestVectorPath();
    if (vectorPathMatches(path, d, table_)) {
        ageUniformVector(path, d, table_, {origRed_.data(), origGreen_.data(), origBlue_.data()},
                         surface_);
        return true;
    }
    redTable_.resize(256);
    greenBlueTable_.resize(65536);
    for (int o = 0; o < 256; ++o) redTable_[o] = static_cast<std::uint32_t>(table_[o]) << 16;
    for (int g = 0; g < 256; ++g) {
        const std::uint32_t green = static_cast<std::uint32_t>(table_[g]) << 8;
        std::uint32_t* row = greenBlueTable_.data() + (g << 8);
        for (int b = 0; b < 256; ++b) row[b] = green | table_[b];
    }
    const std::uint32_t* redTable = redTable_.data();
    const std::uint32_t* greenBlueTable = greenBlueTable_.data();
    for (int y = 0; y < height(); ++y) {
        const std::size_t base = index(0, y);
        const std::uint8_t* red = origRed_.data() + base;
        const std::uint8_t* green = origGreen_.data() + base;
        const std::uint8_t* blue = origBlue_.data() + base;
        std::uint32_t* out = surface_.row(y);
        for (int x = 0; x < width(); ++x)
            out[x] = redTable[red[x]] | greenBlueTable[(green[x] << 8) | blue[x]];
    }
    return true;
}

void AgingImage::AgeDisc(int x, int y, double r, int Sign) {
    assert(std::abs(r) <= kMaxScreenSide && std::abs(x) <= kMaxScreenSide &&
           std::abs(y) <= kMaxScreenSide);
    const float delta = speed_ * static_cast<float>(Sign);
    // Locals, not members, in the loops: a store through a row's float pointer could otherwise be
    // taken to change the maximum, and keep the compiler from vectorising.
    const float maxDev = maximum_;
    const int w = width();
    const int h = height();
    if (w == 0 || h == 0) return;  // no pixels: a row of the pass would have none to start from
    Rect touched;
    auto note = [&touched](int row, int from, int to) {
        touched = unite(touched, Rect{from, row, to, row + 1});
    };

    if (wholeScreen_) {
        if (passWholeScreen(delta, maxDev)) touched = {0, 0, w, h};
    } else {
        // A pixel belongs to the disc when its distance from the centre is below r; the span of
        // a row is found from the same test, so the boundary is exactly that of the distance.
        auto inside = [r](int dx, int dy) {
            return std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) < r;
        };
        const int rowFrom = std::max(roundToInt(y - r), 0);
        const int rowTo = std::min(roundToInt(y + r), h - 1);
        const int colFrom = std::max(roundToInt(x - r), 0);
        const int colTo = std::min(roundToInt(x + r), w - 1);
        for (int row = rowFrom; row <= rowTo; ++row) {
            const int dy = row - y;
            const double room = r * r - static_cast<double>(dy) * dy;
            int half = room > 0 ? static_cast<int>(std::sqrt(room)) : 0;
            while (half >= 0 && !inside(half, dy)) --half;
            if (half < 0) continue;
            while (inside(half + 1, dy)) ++half;
            const int from = std::max(x - half, colFrom);
            const int to = std::min(x + half, colTo);
            if (from > to) continue;
            if (passRow(row, from, to + 1, Sign, delta, maxDev)) note(row, from, to + 1);
        }
    }
    if (!touched.empty()) changed_.push_back(touched);
}

}  // namespace vorel
