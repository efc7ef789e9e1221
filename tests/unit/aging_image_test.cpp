#include "engine/aging_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace vorel {
namespace {

// A surface with a different colour in every pixel, owning its memory.
struct TestSurface {
    TestSurface(int w, int h, int stride = 0)
        : pixels(static_cast<std::size_t>(h) * (stride ? stride : w)) {
        surface = {pixels.data(), w, h, stride ? stride : w};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                surface.row(y)[x] =
                    packRgb((x * 7 + y) % 256, (x + y * 5) % 256, (x * y + 3) % 256);
    }
    std::vector<std::uint32_t> pixels;
    PixelSurface surface;
};

Settings discSettings(float speed = 1, float maxDev = 20, std::int16_t mode = kFingerprints) {
    Settings s;
    s.mode = mode;
    s.speed = speed;
    s.maxDevPerc = maxDev;
    return s;
}

std::uint32_t expectedPixel(const AgingImage& image, int x, int y, bool negativeMaximum = false) {
    const float d = image.deviation(x, y);
    return packRgb(agedChannel(image.origRed(x, y), d, negativeMaximum),
                   agedChannel(image.origGreen(x, y), d, negativeMaximum),
                   agedChannel(image.origBlue(x, y), d, negativeMaximum));
}

TEST(AgedChannel, RoundsHalfToEvenAndReachesTheExtremes) {
    struct Case {
        int o;
        float dev;
        int expected;
    } cases[] = {
        {1, -50, 0},     {3, -50, 2},     {5, -50, 2},    {7, -50, 4},    // ties to even
        {0, 10, 26},     {0, 30, 76},     {5, 50, 130},   {100, 0, 100},  // 25.5 -> 26, 76.5 -> 76
        {0, 100, 255},   {200, 100, 255}, {255, -100, 0}, {37, -100, 0},
        {200, -20, 160}, {255, -20, 204}, {101, -20, 81},  // 80.8 -> 81
    };
    for (const Case& c : cases)
        EXPECT_EQ(agedChannel(c.o, c.dev), c.expected) << "o=" << c.o << " dev=" << c.dev;
}

TEST(AgedChannel, ClampsOutOfRangeMaximaInsteadOfSpilling) {
    EXPECT_EQ(agedChannel(100, 150), 255);  // 100 + 155 * 1.5 = 332.5
    EXPECT_EQ(agedChannel(100, -150), 0);   // 100 - 150 = -50
    EXPECT_EQ(agedChannel(0, 1000), 255);
}

TEST(AgeDisc, DiscCoversExactlyThePixelsCloserThanRAndOnScreen) {
    const int w = 160, h = 120;
    struct Case {
        int x, y;
        double r;
    } cases[] = {{100, 100, 16},  {0, 0, 16},     {w, 50, 16},    {80, h, 50}, {40, 60, 16.5},
                 {70, 30, 31.99}, {-40, -40, 50}, {10, 110, 0.5}, {50, 50, 0}};
    for (const Case& c : cases) {
        TestSurface ts(w, h);
        AgingImage image(ts.surface, discSettings());
        image.AgeDisc(c.x, c.y, c.r, -1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool inside =
                    std::sqrt(double(x - c.x) * (x - c.x) + double(y - c.y) * (y - c.y)) < c.r;
                ASSERT_EQ(image.deviation(x, y), inside ? -1.0f : 0.0f)
                    << "pixel " << x << "," << y << " disc " << c.x << "," << c.y << " r=" << c.r;
            }
    }
}

TEST(AgeDisc, BoundaryPixelsAtDistanceRAreLeftAlone) {
    TestSurface ts(200, 200);
    AgingImage image(ts.surface, discSettings());
    image.AgeDisc(100, 100, 16, 1);
    EXPECT_EQ(image.deviation(116, 100), 0.0f);
    EXPECT_EQ(image.deviation(100, 84), 0.0f);
    EXPECT_EQ(image.deviation(115, 100), 1.0f);
    EXPECT_EQ(image.deviation(100, 85), 1.0f);
}

TEST(AgeDisc, DeviationStopsAtTheMaximumAndTheColourFollowsTheOriginal) {
    TestSurface ts(64, 64);
    AgingImage image(ts.surface, discSettings(1, 20));
    for (int pass = 0; pass < 25; ++pass) image.AgeDisc(32, 32, 20, -1);
    EXPECT_EQ(image.deviation(32, 32), -20.0f);
    for (int y = 20; y < 44; ++y)
        for (int x = 20; x < 44; ++x) {
            if (image.deviation(x, y) == 0) continue;
            const std::uint32_t p = ts.surface.pixel(x, y);
            EXPECT_EQ(redOf(p), std::nearbyint(image.origRed(x, y) * 0.8)) << x << "," << y;
            EXPECT_EQ(blueOf(p), std::nearbyint(image.origBlue(x, y) * 0.8)) << x << "," << y;
        }
}

// A negative maximum (only a hand-edited file holds one) puts the limited deviation on the other
// side of zero; the colour formula is still the one of the branch the new deviation took before
// its limit. Every path of the pass agrees: a disc, the whole screen at one deviation, and rows
// whose pixels hold different deviations.
TEST(AgeDisc, ANegativeMaximumKeepsTheFormulaOfTheUnlimitedSign) {
    const std::uint32_t original = packRgb(200, 100, 0);
    const std::uint32_t darkened = packRgb(220, 110, 0);  // deviation +10, towards black
    const std::uint32_t lightened = packRgb(194, 84, 0);  // deviation -10, towards white
    const auto fresh = [&](std::vector<std::uint32_t>& pixels) {
        pixels.assign(40 * 20, original);
        return PixelSurface{pixels.data(), 40, 20, 40};
    };
    std::vector<std::uint32_t> pixels;
    {
        AgingImage image(fresh(pixels), discSettings(1, -10));
        image.AgeDisc(10, 10, 5, -1);
        EXPECT_EQ(image.deviation(10, 10), 10.0f);
        EXPECT_EQ(pixels[10 * 40 + 10], darkened);
        image.AgeDisc(10, 10, 5, 1);  // +1 + 10 = 11: limited to -10
        EXPECT_EQ(image.deviation(10, 10), -10.0f);
        EXPECT_EQ(pixels[10 * 40 + 10], lightened);
        EXPECT_EQ(pixels[10 * 40 + 30], original);
    }
    {
        AgingImage image(fresh(pixels), discSettings(1, -10, kDarkenScreen));
        image.AgeDisc(0, 0, 0, -1);
        for (std::uint32_t p : pixels) ASSERT_EQ(p, darkened);
        image.AgeDisc(0, 0, 0, -1);  // -1 + 10 = 9: to -10
        for (std::uint32_t p : pixels) ASSERT_EQ(p, lightened);
    }
    {
        AgingImage image(fresh(pixels), discSettings(1, -10));
        image.AgeDisc(10, 10, 5, -1);
        // Now row 10 holds +10 inside the small disc and 0 beside it: a larger disc takes them
        // to -10 and +10 in one row.
        image.AgeDisc(10, 10, 15, -1);
        EXPECT_EQ(pixels[10 * 40 + 10], lightened);
        EXPECT_EQ(pixels[10 * 40 + 22], darkened);
        EXPECT_EQ(pixels[0], darkened);
        EXPECT_EQ(pixels[10 * 40 + 30], original);
    }
}

TEST(AgeDisc, ColoursAreAbsoluteFromTheOriginals) {
    TestSurface ts(50, 40);
    const std::vector<std::uint32_t> original = ts.pixels;
    AgingImage image(ts.surface, discSettings(7.5f, 50));
    image.AgeDisc(25, 20, 30, 1);
    image.AgeDisc(25, 20, 30, 1);
    image.AgeDisc(25, 20, 30, -1);
    image.AgeDisc(25, 20, 30, -1);
    EXPECT_EQ(ts.pixels, original);
}

TEST(AgeDisc, SignZeroChangesNeitherTheDeviationNorThePicture) {
    TestSurface ts(40, 40);
    AgingImage image(ts.surface, discSettings(5, 20));
    image.AgeDisc(20, 20, 16, -1);
    const std::vector<std::uint32_t> aged = ts.pixels;
    image.takeChanged();
    image.AgeDisc(20, 20, 16, 0);
    EXPECT_EQ(image.deviation(20, 20), -5.0f);
    EXPECT_EQ(ts.pixels, aged);
    EXPECT_TRUE(image.takeChanged().empty());
}

TEST(AgeDisc, WholeScreenModesIgnorePositionAndRadius) {
    for (std::int16_t mode : {std::int16_t(kDarkenScreen), std::int16_t(kLightenScreen)}) {
        TestSurface a(70, 30), b(70, 30);
        const Settings s = discSettings(3, 20, mode);
        AgingImage imageA(a.surface, s), imageB(b.surface, s);
        const int sign = mode == kDarkenScreen ? -1 : 1;
        imageA.AgeDisc(0, 0, 16, sign);
        imageB.AgeDisc(-500, 999, 1.0, sign);
        EXPECT_EQ(a.pixels, b.pixels);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 70; ++x) ASSERT_EQ(imageA.deviation(x, y), 3.0f * sign);
    }
}

TEST(AgeDisc, EveryPixelMatchesItsOriginalAndDeviationAfterMixedPasses) {
    // Overlapping discs of both signs give neighbouring pixels different deviations, which is
    // where a cached colour table could go stale.
    TestSurface ts(120, 90, 128);  // with a stride wider than the image
    AgingImage image(ts.surface, discSettings(2.75f, 33));
    const int discs[][4] = {{30, 30, 25, 1},  {45, 35, 20, -1}, {60, 40, 30, 1}, {40, 50, 18, -1},
                            {119, 89, 40, 1}, {0, 45, 16, -1},  {60, 40, 30, 1}, {45, 35, 20, 0}};
    for (int round = 0; round < 9; ++round)
        for (const auto& d : discs) image.AgeDisc(d[0], d[1], d[2], d[3]);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            ASSERT_LE(std::fabs(image.deviation(x, y)), 33.0f);
            ASSERT_EQ(ts.surface.pixel(x, y), expectedPixel(image, x, y)) << x << "," << y;
        }
    EXPECT_EQ(ts.pixels[127], packRgb(0, 0, 0));  // the stride's padding is never written
}

// A screen without pixels: neither a disc nor a whole-screen pass has a row to start from.
TEST(AgeDisc, AScreenWithoutPixelsIsLeftAlone) {
    for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
        for (const int mode : {kFingerprints, kDarkenScreen, kLightenScreen}) {
            std::vector<std::uint32_t> none;
            AgingImage image(PixelSurface{none.data(), w, h, w},
                             discSettings(1, 20, static_cast<std::int16_t>(mode)));
            image.AgeDisc(0, 0, 16, -1);
            image.AgeDisc(0, 0, 16, +1);
            EXPECT_TRUE(image.changed().empty()) << w << "x" << h << " mode " << mode;
        }
    }
}

TEST(AgeDisc, ReportsOnlyWhatChanged) {
    TestSurface ts(100, 80);
    AgingImage image(ts.surface, discSettings(50, 20));
    image.AgeDisc(0, 0, 16, -1);
    image.AgeDisc(99, 79, 10, -1);
    EXPECT_EQ(image.takeChanged(), (std::vector<Rect>{{0, 0, 16, 16}, {90, 70, 100, 80}}));
    EXPECT_TRUE(image.changed().empty());
    // At the maximum already: nothing changes on screen.
    image.AgeDisc(0, 0, 16, -1);
    EXPECT_TRUE(image.takeChanged().empty());

    AgingImage whole(ts.surface, discSettings(10, 10, kDarkenScreen));
    whole.AgeDisc(0, 0, 0, -1);
    EXPECT_EQ(whole.takeChanged(), (std::vector<Rect>{{0, 0, 100, 80}}));
    whole.AgeDisc(0, 0, 0, -1);  // -10: at the maximum
    EXPECT_TRUE(whole.takeChanged().empty());
}

// The run's percentages are taken once, as a file can hold them: a NaN is 0, anything beyond the
// file's range its nearest end. The pass then never meets a value it cannot convert.
TEST(AgeDisc, TakesTheRunsPercentagesAsAFileCanHoldThem) {
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float speed, maxDevPerc;
        float afterOnePass, afterTwo;  // a darkening pass over the disc's centre
    } cases[] = {
        {nan, 20.0f, 0.0f, 0.0f},
        {1e30f, 1e30f, -kHighestPercent, -kHighestPercent},
        {-inf, 5.0f, 5.0f, 5.0f},  // -327.68 times Sign -1, limited to 5
        {10.0f, nan, 0.0f, 0.0f},
        // -1 is limited to +327.68; -1 + 327.68 to -327.68
        {1.0f, -inf, -kLowestPercent, kLowestPercent},
    };
    for (const Case& c : cases) {
        TestSurface ts(20, 20);
        AgingImage image(ts.surface, discSettings(c.speed, c.maxDevPerc));
        image.AgeDisc(10, 10, 5, -1);
        EXPECT_EQ(image.deviation(10, 10), c.afterOnePass) << c.speed << " " << c.maxDevPerc;
        image.AgeDisc(10, 10, 5, -1);
        EXPECT_EQ(image.deviation(10, 10), c.afterTwo) << c.speed << " " << c.maxDevPerc;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(ts.surface.pixel(x, y), expectedPixel(image, x, y, c.maxDevPerc < 0))
                    << x << "," << y;
    }
}

}  // namespace
}  // namespace vorel
