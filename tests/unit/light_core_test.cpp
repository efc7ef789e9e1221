#include "engine/light_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "scripted_random.h"
#include "settings/settings.h"

namespace vorel {
namespace {

using testing::ScriptedRandom;

constexpr int kW = 800;
constexpr int kH = 600;
constexpr double kPi = 3.14159265358979;

using Call = Disc;

struct World {
    explicit World(int mode, std::initializer_list<float> draws = {}) : random(draws), mode(mode) {}
    LightWorld get() { return LightWorld{kW, kH, mode, random}; }
    ScriptedRandom random;
    std::vector<Disc> discs;  // what the steps asked for, in order
    int mode;
};

LightCore create(World& world) {
    LightWorld lw = world.get();
    return LightCore::createLightCore(lw);
}

void step(LightCore& light, World& world) {
    LightWorld lw = world.get();
    world.discs.push_back(light.doAction(lw));
}

TEST(CreateLightCore, ParametersPerMode) {
    struct Case {
        int mode;
        int sign;
        double maxSpeed, maxR;
    } cases[] = {{0, -1, 8, 50}, {2, -1, 8, 50}, {3, 1, 8, 50}, {4, -1, 100, 50}, {5, 1, 100, 50}};
    for (const Case& c : cases) {
        World world(c.mode, {0.5f, 0.25f, 0.375f, 0.125f});
        const LightCore light = create(world);
        EXPECT_EQ(world.random.trace, "RuRuRuRu") << c.mode;
        EXPECT_EQ(light.left, 400);
        EXPECT_EQ(light.top, 150);
        EXPECT_EQ(light.r, 12.0);
        EXPECT_EQ(light.Sign, c.sign) << c.mode;
        EXPECT_DOUBLE_EQ(light.direction, 0.125 * 6.28318530717958);
        EXPECT_EQ(light.maxSpeed, c.maxSpeed) << c.mode;
        EXPECT_EQ(light.maxR, c.maxR) << c.mode;
        EXPECT_TRUE(world.discs.empty());
    }
}

TEST(CreateLightCore, MixedModeDrawsItsSign) {
    struct Case {
        float u;
        int sign;
    } cases[] = {{0.0f, -1}, {0.49f, -1}, {0.5f, 0}, {0.51f, 1}, {0.999f, 1}};
    for (const Case& c : cases) {
        World world(6, {0.0f, 0.999f, 0.0f, c.u, 0.5f});
        const LightCore light = create(world);
        EXPECT_EQ(world.random.trace, "RuRuRuRuRu");
        EXPECT_EQ(light.Sign, c.sign) << c.u;
        EXPECT_EQ(light.left, 0);
        EXPECT_EQ(light.top, 599);  // floor(0.999 * 600)
        EXPECT_EQ(light.maxSpeed, 100);
    }
}

TEST(CreateLightCore, BurningStartsOnAnEdge) {
    struct Case {
        float k, a;
        int left, top;
        const char* trace;
    } cases[] = {{0.0f, 0.5f, 400, 0, "RuRuRuRu"},     // top edge
                 {0.25f, 0.5f, kW, 300, "RuRRuuRu"},   // right edge
                 {0.5f, 0.25f, 200, kH, "RuRuRuRu"},   // bottom edge
                 {0.75f, 0.25f, 0, 150, "RuRRuuRu"}};  // left edge
    for (const Case& c : cases) {
        World world(1, {c.k, c.a, 0.25f, 0.5f});
        const LightCore light = create(world);
        EXPECT_EQ(world.random.trace, c.trace) << c.k;
        EXPECT_EQ(light.left, c.left) << c.k;
        EXPECT_EQ(light.top, c.top) << c.k;
        EXPECT_EQ(light.r, 8.0);
        EXPECT_EQ(light.Sign, -1);
        EXPECT_EQ(light.maxR, 300);
        EXPECT_EQ(light.maxSpeed, 8);
    }
}

LightCore walker(int left, int top, double r, double direction, double maxSpeed = 8,
                 int sign = -1) {
    LightCore l;
    l.left = left;
    l.top = top;
    l.r = r;
    l.direction = direction;
    l.maxSpeed = maxSpeed;
    l.maxR = 50;
    l.Sign = sign;
    return l;
}

// The draw that turns the heading by exactly `turn` (within single precision).
float turnDraw(double turn) {
    return static_cast<float>((turn + 0.7853981633974475) / (2 * 0.7853981633974475));
}

TEST(DoAction, HeadingBecomesAWholeRadianWithTheDividendsSign) {
    struct Case {
        double before;
        float u;
        double after;
    } cases[] = {
        {5.9, turnDraw(0.7), 1},   // 6.6 -> 7 -> 1
        {0.2, turnDraw(-0.6), 0},  // -0.4 -> 0
        {0.0, turnDraw(-0.7), -1},
        {2.5, 0.5f, 2},  // no turn; the tie goes to the even neighbour
        {3.5, 0.5f, 4},
        {-7.0, 0.5f, -1},
        {7.4, 0.5f, 1},
        {-5.0, 0.5f, -5},
        {3 + kPi, 0.5f, 0},  // 6.14 -> 6 -> 0
    };
    for (const Case& c : cases) {
        World world(0, {0.0f, c.u, 0.5f});  // no step, the turn, no radius change
        LightCore light = walker(400, 300, 20, c.before);
        step(light, world);
        EXPECT_EQ(light.direction, c.after) << c.before;
        EXPECT_EQ(world.random.trace, "RuRuRu");
        EXPECT_EQ(world.discs, (std::vector<Call>{{400, 300, 20.0, -1}}));
    }
}

TEST(DoAction, RadiusStaysWithinItsLimits) {
    struct Case {
        double before;
        float u;
        double after;
    } cases[] = {{5.0, 0.999f, 16},  {11.9, 0.999f, 16}, {0.0, 0.0f, 16},  // the floor
                 {20.0, 0.75f, 22},  {20.0, 0.25f, 18},                    // 2u*4 - 4
                 {49.0, 0.999f, 50}, {50.0, 0.5f, 50}};                    // the ceiling
    for (const Case& c : cases) {
        World world(0, {0.0f, 0.5f, c.u});
        LightCore light = walker(100, 100, c.before, 0);
        step(light, world);
        EXPECT_NEAR(light.r, c.after, 1e-5) << c.before << " u=" << c.u;
        EXPECT_GE(light.r, 16.0);
        EXPECT_LE(light.r, 50.0);
    }
}

TEST(DoAction, WalksAlongItsHeading) {
    World world(0, {0.75f, 0.5f, 0.5f});  // step 6, no turn
    LightCore light = walker(400, 300, 20, 1);
    step(light, world);
    EXPECT_EQ(light.left, std::lround(std::cos(1.0) * 6 + 400));  // 403
    EXPECT_EQ(light.top, std::lround(300 - 6 * std::sin(1.0)));   // 295: up is positive
    EXPECT_EQ(light.left, 403);
    EXPECT_EQ(light.top, 295);
}

TEST(DoAction, BouncesOffTheEdges) {
    struct Case {
        int left, top;
        double direction;
        float stepDraw;
        double maxSpeed;
        int expectLeft, expectTop;
        double expectDirection;
    } cases[] = {
        // left = 3, step 6, heading 3: lands at -3, is put at 8 and turned round.
        {3, 300, 3, 0.75f, 8, 8, 299, 3 + kPi},
        // off the right edge: W - maxSpeed
        {kW - 2, 300, 0, 0.75f, 8, kW - 8, 300, kPi},
        // off the top: up is heading 2 (sin > 0)
        {400, 2, 2, 0.75f, 8, std::lround(400 + std::cos(2.0) * 6), 8, 2 + kPi},
        // off the bottom: heading -2
        {400, kH - 1, -2, 0.75f, 8, std::lround(400 + std::cos(-2.0) * 6), kH - 8, -2 + kPi},
        // a fast light off the left and the bottom at once: two half turns
        {10, kH - 10, -2, 0.5f, 100, 100, kH - 100, -2 + kPi + kPi},
        // a centre exactly at W and H stays there
        {kW, kH, 0, 0.0f, 8, kW, kH, 0},
    };
    for (const Case& c : cases) {
        World world(0, {c.stepDraw, 0.5f, 0.5f});
        LightCore light = walker(c.left, c.top, 20, c.direction, c.maxSpeed);
        step(light, world);
        EXPECT_EQ(light.left, c.expectLeft) << c.left << "," << c.top;
        EXPECT_EQ(light.top, c.expectTop) << c.left << "," << c.top;
        EXPECT_DOUBLE_EQ(light.direction, c.expectDirection) << c.left << "," << c.top;
        ASSERT_EQ(world.discs.size(), 1u);
        EXPECT_EQ(world.discs[0], (Call{c.expectLeft, c.expectTop, 20.0, -1}));
    }
}

TEST(DoAction, BurningJumpsToAnEdgeEveryTick) {
    struct Case {
        float k, a;
        int left, top;
        const char* trace;
    } cases[] = {{0.1f, 0.5f, 400, 0, "RuRuRuRuRuR"},
                 {0.3f, 0.5f, kW, 300, "RuRuRuRuRRu"},
                 {0.6f, 0.5f, 400, kH, "RuRuRuRuRuR"},
                 {0.9f, 0.5f, 0, 300, "RuRuRuRuRRu"}};
    for (const Case& c : cases) {
        World world(1, {0.9f, 0.9f, 0.5f, c.k, c.a});
        LightCore light = walker(123, 0, 100, 2, 8);
        light.maxR = 300;
        step(light, world);
        EXPECT_EQ(world.random.trace, c.trace);
        EXPECT_EQ(light.left, c.left);
        EXPECT_EQ(light.top, c.top);
        EXPECT_EQ(world.discs, (std::vector<Call>{{c.left, c.top, 100.0, -1}}));
    }
}

TEST(DoAction, BurningLightsNeverLeaveTheEdgesWithRealDraws) {
    class FakeClock final : public Clock {
      public:
        float secondsSinceMidnight() override { return 4321.5f; }
    } clock;
    ClockSeededRandom random(clock);
    LightWorld world{kW, kH, kBurning, random};
    std::vector<LightCore> lights;
    for (int i = 0; i < 8; ++i) lights.push_back(LightCore::createLightCore(world));
    for (int tick = 0; tick < 200; ++tick)
        for (LightCore& l : lights) {
            const Disc disc = l.doAction(world);
            ASSERT_EQ(disc, (Disc{l.left, l.top, l.r, l.Sign}));
            const bool onEdge = l.left == 0 || l.left == kW || l.top == 0 || l.top == kH;
            ASSERT_TRUE(onEdge) << l.left << "," << l.top;
            ASSERT_GE(l.r, 16.0);
            ASSERT_LE(l.r, 300.0);
        }
}

TEST(ClockSeededRandom, StaysInRangeAndReseedingWithOneClockValueDoesNotRepeat) {
    class FakeClock final : public Clock {
      public:
        float secondsSinceMidnight() override { return 100.0f; }
    } clock;
    ClockSeededRandom random(clock);
    std::vector<float> draws;
    for (int i = 0; i < 64; ++i) {
        random.reseed();
        draws.push_back(random.uniform());
    }
    for (float u : draws) {
        EXPECT_GE(u, 0.0f);
        EXPECT_LT(u, 1.0f);
    }
    std::sort(draws.begin(), draws.end());
    EXPECT_EQ(std::adjacent_find(draws.begin(), draws.end()), draws.end()) << "a draw repeated";
}

}  // namespace
}  // namespace vorel
