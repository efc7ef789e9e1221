#include "engine/uniform_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/aging_image.h"

namespace vorel {
namespace {

const VectorPath kPaths[] = {VectorPath::kSse2, VectorPath::kAvx2};

const char* nameOf(VectorPath path) {
    return path == VectorPath::kAvx2 ? "avx2" : path == VectorPath::kSse2 ? "sse2" : "none";
}

struct Table {
    explicit Table(float dev) {
        for (int o = 0; o < 256; ++o) values[o] = agedChannel(o, dev);
    }
    std::uint8_t values[256];
};

// Every channel takes all 256 values in every row, each at other places in the three planes and
// at other offsets in each row; the rows start at every alignment a vector store can meet. The
// planes hold the originals as AgingImage keeps them.
struct AllValuesSurface {
    static constexpr int kWidth = 263, kHeight = 8, kStride = 270;
    AllValuesSurface() : pixels(static_cast<std::size_t>(kHeight) * kStride + 1) {
        surface = {pixels.data() + 1, kWidth, kHeight, kStride};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int r = (x + y) % 256, g = (7 * x + 3 * y) % 256,
                          b = (255 - x + 5 * y + 512) % 256;
                surface.row(y)[x] = packRgb(r, g, b);
                red.push_back(static_cast<std::uint8_t>(r));
                green.push_back(static_cast<std::uint8_t>(g));
                blue.push_back(static_cast<std::uint8_t>(b));
            }
    }
    OriginalPlanes planes() const { return {red.data(), green.data(), blue.data()}; }
    // The buffer as it must be after a pass at dev: the rows aged, the rest as it was.
    std::vector<std::uint32_t> aged(float dev) const {
        std::vector<std::uint32_t> out = pixels;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
                out[1 + static_cast<std::size_t>(y) * kStride + x] =
                    packRgb(agedChannel(red[i], dev), agedChannel(green[i], dev),
                            agedChannel(blue[i], dev));
            }
        return out;
    }
    std::vector<std::uint32_t> pixels;
    PixelSurface surface;
    std::vector<std::uint8_t> red, green, blue;
};

std::vector<VectorPath> runnablePaths() {
    std::vector<VectorPath> out;
    for (VectorPath path : kPaths)
        if (canRun(path)) out.push_back(path);
    return out;
}

TEST(UniformPass, EachPathPaintsTheDescribedFormulaForEveryChannelValue) {
    const std::vector<VectorPath> paths = runnablePaths();
    if (paths.empty()) GTEST_SKIP() << "no vector path on this processor";
    const float deviations[] = {
        0,      20,      -20,   60,     -60,     100,      -100,       // default and usual maxima
        1,      2,       3,     -1,     -2,      -3,       50,   -50,  // integers: exact ties
        0.5f,   -0.5f,   2.5f,  -2.5f,  12.75f,  -33.25f,  7.5f,       // products landing on .5
        0.01f,  -0.01f,  0.37f, -0.37f, 1e-6f,   -1e-6f,               // fractional and tiny
        99,     -99,     99.5f, -99.5f, 99.99f,  -99.99f,              // next to the clamps
        100.5f, -100.5f, 150,   -150,   327.67f, -327.67f,  // beyond them: hand-edited maxima
    };
    for (VectorPath path : paths)
        for (float dev : deviations) {
            const Table table(dev);
            ASSERT_TRUE(vectorPathMatches(path, dev, table.values))
                << nameOf(path) << " dev=" << dev;
            AllValuesSurface s;
            const std::vector<std::uint32_t> expected = s.aged(dev);
            ageUniformVector(path, dev, table.values, s.planes(), s.surface);
            for (std::size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(s.pixels[i], expected[i])
                    << nameOf(path) << " dev=" << dev << " at buffer index " << i;
        }
}

// Speeds such as 1, 0.5 or 2.5 make every deviation a multiple of a quarter, and those put some
// channel exactly on a half at almost every pass: a formula that rounds ties one way would leave
// the vector path at once.
TEST(UniformPass, EveryPathKeepsTiesToEvenAtEveryQuarterDeviation) {
    const std::vector<VectorPath> paths = runnablePaths();
    if (paths.empty()) GTEST_SKIP() << "no vector path on this processor";
    for (VectorPath path : paths)
        for (int quarters = -440; quarters <= 440; ++quarters) {
            const float dev = static_cast<float>(quarters) / 4;
            EXPECT_TRUE(vectorPathMatches(path, dev, Table(dev).values))
                << nameOf(path) << " dev=" << dev;
        }
}

TEST(UniformPass, APathIsTakenOnlyWhereItRuns) {
    EXPECT_FALSE(canRun(VectorPath::kNone));
    EXPECT_FALSE(vectorPathMatches(VectorPath::kNone, 1, Table(1).values));
    const VectorPath fastest = fastestVectorPath();
    EXPECT_TRUE(fastest == VectorPath::kNone || canRun(fastest));
    if (canRun(VectorPath::kAvx2)) {
        EXPECT_EQ(fastest, VectorPath::kAvx2);
    }
}

// The first deviation, among multiples of 0.37 as a speed of 0.37 reaches, where path's single
// precision puts some channel on the wrong side of a half; 0 when there is none.
float deviationMissedBy(VectorPath path) {
    for (int k = 1; k <= 2700; ++k)
        for (float dev : {0.37f * static_cast<float>(k) / 10, -0.37f * static_cast<float>(k) / 10})
            if (!vectorPathMatches(path, dev, Table(dev).values)) return dev;
    return 0;
}

TEST(AgeDisc, AWholeScreenPassThatTheVectorFormulaWouldMissIsPaintedThroughTheTables) {
    const VectorPath path = fastestVectorPath();
    if (path == VectorPath::kNone) GTEST_SKIP() << "no vector path on this processor";
    const float dev = deviationMissedBy(path);
    ASSERT_NE(dev, 0.0f) << "no deviation found where " << nameOf(path) << " differs";

    // The vector path alone would paint some pixel differently from the formula...
    AllValuesSurface vectorOnly;
    const std::vector<std::uint32_t> expected = vectorOnly.aged(dev);
    ageUniformVector(path, dev, Table(dev).values, vectorOnly.planes(), vectorOnly.surface);
    EXPECT_NE(vectorOnly.pixels, expected) << "dev=" << dev;

    // ...so the pass takes the tables, and every pixel is the formula's.
    AllValuesSurface s;
    Settings settings;
    settings.mode = dev < 0 ? kDarkenScreen : kLightenScreen;
    settings.speed = std::fabs(dev);
    settings.maxDevPerc = 100;
    AgingImage image(s.surface, settings);
    image.AgeDisc(0, 0, 0, dev < 0 ? -1 : 1);
    ASSERT_EQ(image.deviation(0, 0), dev);
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(s.pixels[i], expected[i]) << "dev=" << dev << " at buffer index " << i;
}

}  // namespace
}  // namespace vorel
