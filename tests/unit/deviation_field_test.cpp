#include "engine/deviation_field.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/aging_image.h"
#include "engine/randomness.h"
#include "saver/saver_run.h"

namespace vorel {
namespace {

// The field against a float a pixel stepped with the same formula: every value, and what a step
// says of its row, must be the same, bit for bit where it is not a zero.
struct Reference {
    explicit Reference(std::size_t count) : values(count, 0.0f), field(count) {}

    void step(std::size_t from, std::size_t to, int sign, float delta, float maxDev) {
        std::vector<float> row(to - from);
        const DeviationField::RowStep got = field.step(from, to, sign, delta, maxDev, row.data());
        const float first = limitDeviation(delta + values[from], maxDev);
        bool moved = false;
        bool mixed = false;
        for (std::size_t i = from; i < to; ++i) {
            const float d = limitDeviation(delta + values[i], maxDev);
            moved |= d != values[i];
            mixed |= d != first;
            values[i] = d;
        }
        ASSERT_EQ(got.moved, moved);
        ASSERT_EQ(got.mixed, mixed);
        ASSERT_EQ(got.first, first);
        for (std::size_t i = from; i < to; ++i) {
            ASSERT_EQ(field.at(i), values[i]) << "pixel " << i;
            if (field.bytesAPixel() > 1) {
                ASSERT_EQ(row[i - from], values[i]) << "pixel " << i;
            }
        }
    }

    std::vector<float> values;
    DeviationField field;
};

struct Case {
    const char* name;
    float speed;
    float maximum;
    int bytes;  // what the field takes a pixel in the end
};

class DeviationFieldCases : public ::testing::TestWithParam<Case> {};

// Random rows and signs, as overlapping lights give them: the field keeps exactly the floats.
TEST_P(DeviationFieldCases, HoldsExactlyWhatAFloatAPixelWouldHold) {
    const Case c = GetParam();
    constexpr std::size_t kCount = 4096;
    Reference ref(kCount);
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> at(0, kCount - 1);
    std::uniform_int_distribution<int> signs(-1, 1);
    for (int pass = 0; pass < 3000 && !::testing::Test::HasFatalFailure(); ++pass) {
        std::size_t from = at(random);
        std::size_t to = at(random);
        if (from > to) std::swap(from, to);
        const int sign = pass % 7 == 0 ? 1 : signs(random);
        ref.step(from, to + 1, sign, c.speed * static_cast<float>(sign), c.maximum);
    }
    // Drive one spot up in the smallest steps to the maximum: as many values as steps.
    for (int pass = 0;
         pass < 70000 && ref.field.bytesAPixel() < 4 && !::testing::Test::HasFatalFailure(); ++pass)
        ref.step(0, 1, 1, c.speed, c.maximum);
    EXPECT_EQ(ref.field.bytesAPixel(), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, DeviationFieldCases,
    ::testing::Values(Case{"Defaults", 1.0f, 20.0f, 1}, Case{"NegativeMaximum", 1.5f, -10.0f, 1},
                      Case{"ZeroMaximum", 2.0f, 0.0f, 1}, Case{"NegativeSpeed", -2.5f, 50.0f, 1},
                      Case{"MoreValuesThanAByte", 0.25f, 100.0f, 2},
                      Case{"FractionalSpeed", 0.3f, 37.5f, 1},
                      Case{"MoreValuesThanTwoBytes", 0.001f, 327.67f, 4}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A field that widens in the middle of a row goes on from there with the same values: to two
// bytes, and to floats.
TEST(DeviationField, WidensInTheMiddleOfARowWithoutLosingAValue) {
    Reference ref(100);
    // Pixel 50 alone, step by step, to the last value a byte can number (0 is the first).
    for (int pass = 0; pass < 0xFF - 1 && !HasFatalFailure(); ++pass)
        ref.step(50, 51, 1, 0.001f, 327.67f);
    ASSERT_EQ(ref.field.bytesAPixel(), 1);
    // Pixels 0 to 49 take a known step, pixel 50 a value past a byte's numbers.
    ref.step(0, 100, 1, 0.001f, 327.67f);
    ASSERT_EQ(ref.field.bytesAPixel(), 2);
    for (int pass = 0; ref.field.distinctValues() < 0xFFFF && !HasFatalFailure(); ++pass)
        ref.step(50, 51, 1, 0.001f, 327.67f);
    ASSERT_EQ(ref.field.bytesAPixel(), 2);
    ref.step(0, 100, 1, 0.001f, 327.67f);
    EXPECT_EQ(ref.field.bytesAPixel(), 4);
    ref.step(0, 100, -1, -0.001f, 327.67f);
}

class FixedClock final : public Clock {
  public:
    float secondsSinceMidnight() override { return 4321.0f; }
};

// The defaults of every disc mode, over a long run on a small screen: the field never needs more
// than a byte a pixel.
TEST(DeviationField, ALongRunAtTheDefaultsStaysAtTwoBytesAPixel) {
    for (std::int16_t mode :
         {kFingerprints, kBurning, kDarkenRandom, kLightenRandom, kDarkenLightenRandom}) {
        std::vector<std::uint32_t> pixels(320 * 200, packRgb(120, 80, 200));
        FixedClock clock;
        ClockSeededRandom random(clock);
        Settings settings;
        settings.mode = mode;
        SaverRun run(settings, PixelSurface{pixels.data(), 320, 200, 320}, random, false);
        for (int tick = 0; tick < 3000; ++tick) (void)run.StepLights();
        EXPECT_EQ(run.image().deviationBytesAPixel(), 1) << "mode " << mode;
    }
}

}  // namespace
}  // namespace vorel
