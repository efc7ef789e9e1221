#include "saver/monitor_layout.h"

#include <gtest/gtest.h>

#include <optional>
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

TEST(MonitorsWithin, KeepsWhatLiesOnTheScreen) {
    struct Case {
        const char* name;
        std::vector<Monitor> monitors;
        std::vector<Monitor> expected;
    };
    const Rect screen{0, 0, 2304, 800};
    const Case cases[] = {
        {"inside",
         {{{0, 0, 1280, 800}, true}, {{1280, 0, 2304, 768}, false}},
         {{{0, 0, 1280, 800}, true}, {{1280, 0, 2304, 768}, false}}},
        {"reaching past the screen is cut",
         {{{2000, 500, 32000, 32000}, true}},
         {{{2000, 500, 2304, 800}, true}}},
        {"wholly outside is left out",
         {{{3000, 0, 4000, 800}, true}, {{0, 0, 100, 100}, false}},
         {{{0, 0, 100, 100}, false}}},
        {"none left: the screen", {{{-500, -500, 0, 0}, false}}, {{screen, true}}},
        {"none at all: the screen", {}, {{screen, true}}},
    };
    for (const Case& c : cases) EXPECT_EQ(monitorsWithin(c.monitors, screen), c.expected) << c.name;
}

// The password prompt: whole inside one monitor (the pointer's, else the primary), and on a
// monitor too small for it, the question and the field still whole.
struct PromptCase {
    std::string name;
    std::vector<Monitor> monitors;
    std::optional<Point> pointer;
    PromptPanel panel;
    Rect expected;
};

void PrintTo(const PromptCase& c, std::ostream* out) { *out << c.name; }

class PromptPlacementTest : public ::testing::TestWithParam<PromptCase> {};

TEST_P(PromptPlacementTest, PutsThePanelWhereTheUserCanReadIt) {
    const PromptCase& c = GetParam();
    EXPECT_EQ(placePrompt(c.monitors, c.pointer, c.panel), c.expected);
}

// Two monitors side by side as a docking station gives them (1920 + 1366 wide), the primary on
// the right; a 420 x 200 panel whose question and field are its rows 60 to 120.
const std::vector<Monitor> kDocked = {{{0, 0, 1920, 1080}, false}, {{1920, 0, 3286, 768}, true}};
constexpr PromptPanel kPanel{420, 200, 60, 120};

INSTANTIATE_TEST_SUITE_P(
    Monitors, PromptPlacementTest,
    ::testing::Values(
        PromptCase{"one_monitor_centred",
                   {{{0, 0, 1280, 800}, true}},
                   Point{5, 5},
                   kPanel,
                   {430, 300, 850, 500}},
        PromptCase{"pointer_on_the_left_monitor",
                   kDocked,
                   Point{100, 1000},
                   kPanel,
                   {750, 440, 1170, 640}},
        PromptCase{"pointer_on_the_right_monitor",
                   kDocked,
                   Point{3000, 10},
                   kPanel,
                   {2393, 284, 2813, 484}},
        // Never across the seam, as the middle of the whole desktop (1643) would put it.
        PromptCase{"pointer_unknown_takes_the_primary",
                   kDocked,
                   std::nullopt,
                   kPanel,
                   {2393, 284, 2813, 484}},
        // Below the shorter right monitor: on no monitor at all.
        PromptCase{"pointer_on_no_monitor_takes_the_primary",
                   kDocked,
                   Point{2500, 900},
                   kPanel,
                   {2393, 284, 2813, 484}},
        PromptCase{"the_right_edge_belongs_to_the_next_monitor",
                   kDocked,
                   Point{1920, 0},
                   kPanel,
                   {2393, 284, 2813, 484}},
        PromptCase{"the_last_column_belongs_to_the_left_monitor",
                   kDocked,
                   Point{1919, 0},
                   kPanel,
                   {750, 440, 1170, 640}},
        // Overlapping monitors (a desktop-wide one and the real one): the smallest that holds it.
        PromptCase{"overlapping_monitors_take_the_smallest_holding_the_pointer",
                   {{{0, 0, 2560, 800}, false}, {{1280, 0, 2560, 800}, true}},
                   Point{1500, 10},
                   kPanel,
                   {1710, 300, 2130, 500}},
        PromptCase{"overlapping_monitors_in_the_other_order",
                   {{{1280, 0, 2560, 800}, true}, {{0, 0, 2560, 800}, false}},
                   Point{1500, 10},
                   kPanel,
                   {1710, 300, 2130, 500}},
        PromptCase{"a_monitor_left_of_the_origin",
                   {{{-1024, 0, 0, 768}, false}, {{0, 0, 1280, 1024}, true}},
                   Point{-10, 700},
                   kPanel,
                   {-722, 284, -302, 484}},
        // 320 x 240: the panel, already as narrow as the monitor, is taller than it; centred
        // it would be 60 px over each edge, which still shows rows 60 to 120.
        PromptCase{"small_screen_centred_when_the_question_and_field_show",
                   {{{0, 0, 320, 240}, true}},
                   std::nullopt,
                   PromptPanel{320, 360, 60, 120},
                   {0, -60, 320, 300}},
        // The question and the field sit low in the panel: it moves up until they show.
        PromptCase{"small_screen_field_low_in_the_panel",
                   {{{0, 0, 320, 240}, true}},
                   std::nullopt,
                   PromptPanel{320, 360, 280, 340},
                   {0, -100, 320, 260}},
        // ...and high: it moves down.
        PromptCase{"small_screen_question_high_in_the_panel",
                   {{{0, 0, 320, 240}, true}},
                   std::nullopt,
                   PromptPanel{320, 600, 10, 60},
                   {0, -10, 320, 590}},
        // The question and the field alone are taller than the monitor: the question first.
        PromptCase{"smaller_than_question_and_field_keeps_the_question",
                   {{{0, 100, 320, 140}, true}},
                   std::nullopt,
                   PromptPanel{320, 200, 60, 120},
                   {0, 40, 320, 240}},
        // Wider than the monitor: from its left edge, where the lines start.
        PromptCase{"wider_than_the_monitor_starts_at_its_left",
                   {{{100, 0, 400, 400}, true}},
                   std::nullopt,
                   kPanel,
                   {100, 100, 520, 300}},
        // Nothing known about the monitors: the question and the field at the desktop's corner.
        PromptCase{"no_monitor_at_the_origin", {}, std::nullopt, kPanel, {0, -60, 420, 140}}),
    [](const ::testing::TestParamInfo<PromptCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vorel
