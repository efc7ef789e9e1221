#include "saver/saver_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "scripted_random.h"

namespace vorel {
namespace {

using testing::ScriptedRandom;

struct Screen {
    Screen(int w, int h) : pixels(static_cast<std::size_t>(w) * h, packRgb(100, 150, 200)) {
        surface = {pixels.data(), w, h, w};
    }
    std::vector<std::uint32_t> pixels;
    PixelSurface surface;
};

// The front end's part: presents what a tick changed, and answers for the password.
class RecordingHost final : public PasswordLock {
  public:
    void tick(SaverRun& run) {
        std::vector<Rect> changed = run.StepLights();
        if (!changed.empty()) presented.push_back(std::move(changed));
    }
    bool isPasswordProtected() override {
        log += "protected?;";
        return isProtected;
    }
    bool verifyPassword() override {
        log += "verify;";
        return accept;
    }
    std::vector<std::vector<Rect>> presented;
    std::string log;
    bool isProtected = false;
    bool accept = false;
};

Settings withMode(int mode, std::int16_t interval = 1000) {
    Settings s;
    s.mode = static_cast<std::int16_t>(mode);
    s.refreshInterval = interval;
    return s;
}

TEST(SaverRun, OneLightInTheWholeScreenModesAndEightOtherwise) {
    struct Case {
        int mode;
        std::size_t lights;
    } cases[] = {{0, 8}, {1, 8}, {2, 1}, {3, 1}, {4, 8}, {5, 8}, {6, 8}, {9, 8}, {-1, 8}};
    for (const Case& c : cases) {
        Screen screen(64, 48);
        ScriptedRandom random;
        for (int i = 0; i < 64; ++i) random.push({0.5f});
        const Settings settings = withMode(c.mode);
        SaverRun run(settings, screen.surface, random);
        EXPECT_EQ(run.lights().size(), c.lights) << c.mode;
        EXPECT_EQ(run.pixelScreenWidth(), 64);
        EXPECT_EQ(run.pixelScreenHeight(), 48);
    }
}

TEST(SaverRun, CreatesLightsInIndexOrder) {
    Screen screen(800, 500);
    ScriptedRandom random;
    for (int i = 0; i < 8; ++i) random.push({i / 8.0f, 0.5f, 0.5f, 0.5f});
    const Settings settings = withMode(kFingerprints);
    SaverRun run(settings, screen.surface, random);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(run.lights()[i].left, 100 * i) << i;
    EXPECT_EQ(random.left(), 0u);
}

TEST(SaverRun, ATickStepsEveryLightInOrderThenPresentsWhatChanged) {
    Screen screen(400, 300);
    ScriptedRandom random;
    // Two lights' worth is enough to tell the order: give each a distinct place.
    for (int i = 0; i < 8; ++i) random.push({(i + 1) / 10.0f, 0.5f, 0.5f, 0.0f});
    Settings settings = withMode(kFingerprints);
    settings.speed = 10;
    SaverRun run(settings, screen.surface, random);
    for (int i = 0; i < 8; ++i) random.push({0.0f, 0.5f, 0.5f});  // stand still, keep heading
    RecordingHost host;
    host.tick(run);
    ASSERT_EQ(host.presented.size(), 1u);
    ASSERT_EQ(host.presented[0].size(), 8u);
    for (int i = 0; i < 8; ++i) {
        const Rect& rect = host.presented[0][i];
        const int cx = run.lights()[i].left;
        EXPECT_EQ((rect.left + rect.right) / 2, cx) << "light " << i << " presented out of order";
        EXPECT_EQ(run.image().deviation(cx, run.lights()[i].top), -10.0f);
    }
    EXPECT_EQ(random.left(), 0u);
}

TEST(SaverRun, WholeScreenModeReachesTheMaximumAndThenStopsPresenting) {
    Screen screen(40, 30);
    ScriptedRandom random({0.5f, 0.5f, 0.5f, 0.5f});
    Settings settings = withMode(kDarkenScreen);
    settings.speed = 8;
    settings.maxDevPerc = 20;
    SaverRun run(settings, screen.surface, random);
    RecordingHost host;
    for (int tick = 0; tick < 5; ++tick) {
        random.push({0.5f, 0.5f, 0.5f});
        host.tick(run);
    }
    // -8, -16, -20: three ticks change the picture, then nothing is left to show.
    ASSERT_EQ(host.presented.size(), 3u);
    EXPECT_EQ(host.presented[0], (std::vector<Rect>{{0, 0, 40, 30}}));
    for (std::uint32_t p : screen.pixels) ASSERT_EQ(p, packRgb(80, 120, 160));
}

TEST(SaverRun, IntervalOfZeroOrLessMeansNoTicks) {
    Screen screen(8, 8);
    ScriptedRandom random;
    for (int i = 0; i < 200; ++i) random.push({0.5f});
    for (std::int16_t interval : {std::int16_t(0), std::int16_t(-1), std::int16_t(-32768)}) {
        const Settings s = withMode(0, interval);
        EXPECT_FALSE(SaverRun(s, screen.surface, random).ticks()) << interval;
    }
    const Settings s = withMode(0, 1);
    EXPECT_TRUE(SaverRun(s, screen.surface, random).ticks());
}

// The settings enter the pass here: a value that no file can hold (a front end's mistake) is
// brought within the file's range, never handed to the pass's integer conversions.
TEST(SaverRun, TakesSettingsAsAFileCanHoldThem) {
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float speed, maxDevPerc;
        float expectedDeviation;  // of every pixel after one darkening whole-screen pass
    } cases[] = {
        {nan, 20.0f, 0.0f},                // no speed at all
        {inf, 20.0f, -20.0f},              //
        {1e30f, 1e30f, -kHighestPercent},  // beyond any file
        {-inf, 5.0f, 5.0f},                // -327.68 times Sign -1
        {10.0f, nan, 0.0f},                // a maximum of 0
        {10.0f, -inf, -kLowestPercent},    // a negative maximum
        {std::numeric_limits<float>::max(), -inf, -kLowestPercent},
    };
    for (const Case& c : cases) {
        Screen screen(64, 48);
        ScriptedRandom random;
        for (int i = 0; i < 7; ++i) random.push({0.5f});
        Settings settings = withMode(kDarkenScreen);
        settings.speed = c.speed;
        settings.maxDevPerc = c.maxDevPerc;
        SaverRun run(settings, screen.surface, random);
        RecordingHost host;
        host.tick(run);
        EXPECT_EQ(random.left(), 0u);
        for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 47}})
            EXPECT_EQ(run.image().deviation(x, y), c.expectedDeviation)
                << "speed " << c.speed << " max " << c.maxDevPerc;
    }
}

// A capture with no pixels, or wider than any screen, is taken as what the pass can age.
TEST(SaverRun, TakesScreenSidesWithinTheLimits) {
    for (int mode : {kFingerprints, kBurning, kDarkenScreen}) {
        for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-3, 4}}) {
            std::vector<std::uint32_t> pixels(64, packRgb(1, 2, 3));
            ScriptedRandom random;
            for (int i = 0; i < 400; ++i) random.push({0.5f});
            const Settings settings = withMode(mode);
            SaverRun run(settings, PixelSurface{pixels.data(), w, h, 8}, random);
            EXPECT_EQ(run.pixelScreenWidth(), std::max(w, 0));
            RecordingHost host;
            for (int tick = 0; tick < 3; ++tick) host.tick(run);
            EXPECT_TRUE(host.presented.empty()) << mode << " " << w << "x" << h;
            for (std::uint32_t p : pixels) EXPECT_EQ(p, packRgb(1, 2, 3));
        }
    }
    std::vector<std::uint32_t> wide(40000, packRgb(1, 2, 3));
    ScriptedRandom random;
    for (int i = 0; i < 8; ++i) random.push({0.999f, 0.5f, 0.5f, 0.5f});
    const Settings settings = withMode(kFingerprints);
    SaverRun run(settings, PixelSurface{wide.data(), 40000, 1, 40000}, random);
    EXPECT_EQ(run.pixelScreenWidth(), kMaxScreenSide);
    EXPECT_LE(run.lights()[0].left, kMaxScreenSide);
}

TEST(SaverRun, MouseMoveRule) {
    struct Move {
        double x, y;
        bool ends;
    };
    struct Case {
        const char* name;
        std::vector<Move> moves;
    } cases[] = {
        {"five counted moves do nothing, the sixth ends",
         {{10, 10, false},
          {11, 10, false},
          {12, 10, false},
          {13, 10, false},
          {14, 10, false},
          {15, 10, false},
          {16, 10, true}}},
        {"events at the reference are never counted",
         {{10, 10, false},
          {10, 10, false},
          {10, 10, false},
          {10, 10, false},
          {10, 10, false},
          {10, 10, false},
          {10, 10, false},
          {11, 10, false}}},
        {"repeated events at one new place all count",
         {{5, 5, false},
          {6, 6, false},
          {6, 6, false},
          {6, 6, false},
          {6, 6, false},
          {6, 6, false},
          {6, 6, true}}},
        {"an event at (0, 0) does not fix the reference; the next one takes it",
         {{0, 0, false},
          {50, 50, false},
          {50, 50, false},
          {0, 0, false},
          {1, 1, false},
          {2, 2, false},
          {3, 3, false},
          {4, 4, false},
          {5, 5, true}}},
        {"the reference is rounded but the comparison is exact",
         {{20.4, 30.6, false}, {20, 31, false}, {20.4, 30.6, false}}},
    };
    for (const Case& c : cases) {
        Screen screen(8, 8);
        ScriptedRandom random;
        for (int i = 0; i < 64; ++i) random.push({0.5f});
        const Settings settings = withMode(0);
        SaverRun run(settings, screen.surface, random);
        for (std::size_t i = 0; i < c.moves.size(); ++i)
            EXPECT_EQ(run.onMouseMove(c.moves[i].x, c.moves[i].y), c.moves[i].ends)
                << c.name << ", event " << i;
    }
}

TEST(SaverRun, UnloadAsksForThePasswordOnlyWhenProtected) {
    Screen screen(8, 8);
    ScriptedRandom random;
    for (int i = 0; i < 64; ++i) random.push({0.5f});
    const Settings settings = withMode(0);
    SaverRun run(settings, screen.surface, random);

    RecordingHost open;
    EXPECT_TRUE(run.mayUnload(open));
    EXPECT_EQ(open.log, "protected?;");

    RecordingHost refusing;
    refusing.isProtected = true;
    EXPECT_FALSE(run.mayUnload(refusing));
    EXPECT_EQ(refusing.log, "protected?;verify;");

    RecordingHost accepting;
    accepting.isProtected = true;
    accepting.accept = true;
    EXPECT_TRUE(run.mayUnload(accepting));
}

TEST(SaverRun, AfterARefusedPasswordTheNextCountedMoveAsksAgain) {
    Screen screen(8, 8);
    ScriptedRandom random;
    for (int i = 0; i < 64; ++i) random.push({0.5f});
    const Settings settings = withMode(0);
    SaverRun run(settings, screen.surface, random);
    EXPECT_FALSE(run.onMouseMove(1, 1));  // the reference
    for (int i = 2; i <= 6; ++i) EXPECT_FALSE(run.onMouseMove(1, i));
    EXPECT_TRUE(run.onMouseMove(1, 9));
    RecordingHost refusing;
    refusing.isProtected = true;
    EXPECT_FALSE(run.mayUnload(refusing));
    EXPECT_EQ(run.moveCount(), 5);
    EXPECT_TRUE(run.onMouseMove(2, 9));
    EXPECT_FALSE(run.onMouseMove(1, 1)) << "the reference itself still never counts";
}

}  // namespace
}  // namespace vorel
