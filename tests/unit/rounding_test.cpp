#include "base/rounding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorel {
namespace {

TEST(Rounding, NearestWithTiesToEven) {
    const double cases[][2] = {{2.5, 2},    {3.5, 4},     {0.5, 0},     {1.5, 2},
                               {-0.5, -0},  {-1.5, -2},   {-2.5, -2},   {2.4999, 2},
                               {2.5001, 3}, {254.5, 254}, {255.5, 256}, {-7, -7}};
    for (const auto& c : cases) {
        EXPECT_EQ(roundHalfEven(c[0]), c[1]) << c[0];
        EXPECT_EQ(roundHalfEvenSmall(c[0]), c[1]) << c[0];
    }
    EXPECT_EQ(roundToInt(6.28318530717958), 6);
    EXPECT_EQ(floorToInt(-0.5), -1);
    EXPECT_EQ(floorToInt(0.999), 0);
}

TEST(Rounding, TheFastFormAgreesEverywhereThePassUsesIt) {
    for (int i = -400000; i <= 400000; ++i) {
        const double v = i / 256.0 + 0.001953125 * (i % 3);
        ASSERT_EQ(roundHalfEvenSmall(v), std::nearbyint(v)) << v;
    }
}

}  // namespace
}  // namespace vorel
