#include "engine/aging_image.h"

#include <cmath>

#include "engine/rounding.h"

namespace vorel {

std::uint8_t agedChannel(int o, float dev) {
    const double d = dev;
    const double v = d >= 0 ? (255.0 - o) * d / 100.0 + o : d * o / 100.0 + o;
    const double rounded = roundHalfEven(v);
    // Out-of-range maxima (a hand-edited file) must not spill into the neighbouring channel.
    if (!(rounded >= 0.0)) return 0;
    if (rounded > 255.0) return 255;
    return static_cast<std::uint8_t>(rounded);
}

AgingImage::AgingImage(PixelSurface surface) : surface_(surface) {
    const std::size_t count = static_cast<std::size_t>(surface.width) * surface.height;
    deviation_.assign(count, 0.0f);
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

// One row of the pass, pixels xFrom <= x < xTo. Returns whether any pixel's colour changed.
bool AgingImage::passRow(int y, int xFrom, int xTo, float delta, float maxDev) {
    const std::size_t base = index(0, y);
    float* dev = deviation_.data() + base;
    const std::uint8_t* red = origRed_.data() + base;
    const std::uint8_t* green = origGreen_.data() + base;
    const std::uint8_t* blue = origBlue_.data() + base;
    std::uint32_t* out = surface_.row(y);
    std::uint32_t differences = 0;
    float previous = std::nanf("");
    for (int x = xFrom; x < xTo; ++x) {
        float d = delta + dev[x];
        if (d >= 0) {
            if (d > maxDev) d = maxDev;
        } else if (-d > maxDev) {
            d = -maxDev;
        }
        dev[x] = d;
        std::uint32_t colour;
        if (tableValid_ && d == tableDeviation_) {
            colour = packRgb(table_[red[x]], table_[green[x]], table_[blue[x]]);
        } else if (d == previous) {
            // A run of equal deviations: worth a table.
            for (int o = 0; o < 256; ++o) table_[o] = agedChannel(o, d);
            tableDeviation_ = d;
            tableValid_ = true;
            colour = packRgb(table_[red[x]], table_[green[x]], table_[blue[x]]);
        } else {
            colour =
                packRgb(agedChannel(red[x], d), agedChannel(green[x], d), agedChannel(blue[x], d));
        }
        previous = d;
        differences |= out[x] ^ colour;
        out[x] = colour;
    }
    return differences != 0;
}

void AgingImage::Lighten(int x, int y, double r, int Sign, const Settings& settings) {
    const float delta = settings.speed * static_cast<float>(Sign);
    const float maxDev = settings.maxDevPerc;
    const int w = width();
    const int h = height();
    Rect touched;
    auto note = [&touched](int row, int from, int to) {
        touched = unite(touched, Rect{from, row, to, row + 1});
    };

    if (isWholeScreenMode(settings.mode)) {
        for (int row = 0; row < h; ++row) {
            if (passRow(row, 0, w, delta, maxDev)) note(row, 0, w);
        }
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
            if (passRow(row, from, to + 1, delta, maxDev)) note(row, from, to + 1);
        }
    }
    if (!touched.empty()) changed_.push_back(touched);
}

}  // namespace vorel
