#include "saver/monitor_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vorel {

// Found by argument lookup in the types' own namespace; inline, as any other test may say the same.
inline void PrintTo(const Rect& r, std::ostream* out) {
    *out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}
inline void PrintTo(const Point& p, std::ostream* out) { *out << "(" << p.x << "," << p.y << ")"; }

namespace {

struct LayoutCase {
    std::string name;
    std::vector<Monitor> monitors;
    Rect virtualScreen;
    Rect primary;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class DesktopLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DesktopLayoutTest, CoversEveryMonitorAndFindsThePrimary) {
    const LayoutCase& c = GetParam();
    const DesktopLayout layout = desktopLayout(c.monitors);
    EXPECT_EQ(layout.virtualScreen, c.virtualScreen);
    EXPECT_EQ(layout.primary, c.primary);
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, DesktopLayoutTest,
    ::testing::Values(
        LayoutCase{"one", {{{0, 0, 1024, 768}, true}}, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
        LayoutCase{"second_right_of_the_primary",
                   {{{0, 0, 800, 600}, true}, {{800, 0, 1440, 600}, false}},
                   {0, 0, 1440, 600},
                   {0, 0, 800, 600}},
        LayoutCase{"second_left_of_the_primary_at_negative_x",
                   {{{0, 0, 640, 600}, true}, {{-800, 0, 0, 600}, false}},
                   {-800, 0, 640, 600},
                   {0, 0, 640, 600}},
        LayoutCase{"second_above_and_left_and_taller",
                   {{{-1920, -300, 0, 780}, false}, {{0, 0, 1280, 1024}, true}},
                   {-1920, -300, 1280, 1024},
                   {0, 0, 1280, 1024}},
        LayoutCase{"none_marked_takes_the_one_at_the_origin",
                   {{{-800, 0, 0, 600}, false}, {{0, 0, 640, 480}, false}},
                   {-800, 0, 640, 600},
                   {0, 0, 640, 480}},
        LayoutCase{"none_marked_none_at_the_origin_takes_the_first",
                   {{{100, 0, 900, 600}, false}, {{900, 0, 1700, 600}, false}},
                   {100, 0, 1700, 600},
                   {100, 0, 900, 600}},
        LayoutCase{"a_monitor_without_area_counts_for_nothing",
                   {{{5000, 5000, 5000, 5100}, true}, {{0, 0, 640, 480}, false}},
                   {0, 0, 640, 480},
                   {0, 0, 640, 480}},
        LayoutCase{"no_monitor", {}, {}, {}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(CentredOnPrimary, CentresOnThePrimaryWhereverTheOthersAre) {
    struct Case {
        Rect primary;
        int width, height;
        Point expected;
    };
    const Case cases[] = {
        {{0, 0, 1024, 768}, 300, 200, {362, 284}},
        // The others lie left and above; the window still opens on the primary.
        {{0, 0, 640, 600}, 301, 201, {169, 199}},
        // A primary whose corner is not the origin (no monitor marked, the first taken).
        {{100, 50, 900, 650}, 200, 100, {400, 300}},
        // Larger than the monitor: the same overhang on both sides, halves rounded towards zero.
        {{0, 0, 800, 600}, 1001, 700, {-100, -50}},
    };
    for (const Case& c : cases) {
        const DesktopLayout layout{{-2000, -2000, 2000, 2000}, c.primary};
        EXPECT_EQ(centredOnPrimary(layout, c.width, c.height), c.expected)
            << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace vorel
