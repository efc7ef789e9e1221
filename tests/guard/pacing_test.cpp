// Replacing the picture process must never be a way to go faster: neither its restarts nor the
// checks of the password it asks for.
#include "guard/pacing.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace vorel::guard {
namespace {

using std::chrono::milliseconds;
using Ms = milliseconds;

const PacingClock::time_point kStart{};

struct Life {
    // The process says it is ready this long after its start (none: it never does), and is gone
    // this long after its start.
    std::optional<Ms> readyAfter;
    Ms goneAfter;
    Ms expectedDelay;
};

struct RestartCase {
    const char* name;
    std::vector<Life> lives;
};

TEST(RestartPacing, GrowsTheDelayUntilAProcessHasLivedAWhileAfterReady) {
    const RestartCase cases[] = {
        {"dies before ready, again and again",
         {{{}, Ms(10), Ms(0)},
          {{}, Ms(10), Ms(500)},
          {{}, Ms(10), Ms(1000)},
          {{}, Ms(10), Ms(2000)},
          {{}, Ms(10), Ms(4000)},
          {{}, Ms(10), Ms(5000)},
          {{}, Ms(10), Ms(5000)}}},
        {"dies right after ready, again and again",
         {{Ms(50), Ms(51), Ms(0)},
          {Ms(50), Ms(51), Ms(500)},
          {Ms(50), Ms(51), Ms(1000)},
          {Ms(50), Ms(51), Ms(2000)},
          {Ms(50), Ms(51), Ms(4000)}}},
        {"dies just before it counts as healthy",
         {{Ms(50), Ms(50) + RestartPacing::kHealthyAfter - Ms(1), Ms(0)},
          {Ms(50), Ms(50) + RestartPacing::kHealthyAfter - Ms(1), Ms(500)}}},
        {"a healthy life starts the count again",
         {{Ms(50), Ms(51), Ms(0)},
          {Ms(50), Ms(51), Ms(500)},
          {Ms(50), Ms(51), Ms(1000)},
          {Ms(50), Ms(50) + RestartPacing::kHealthyAfter, Ms(0)},
          {Ms(50), Ms(51), Ms(500)}}},
        {"a long life without ready is no healthy one",
         {{{}, Ms(60000), Ms(0)}, {{}, Ms(60000), Ms(500)}}},
    };
    for (const RestartCase& c : cases) {
        RestartPacing pacing;
        auto now = kStart;
        int n = 0;
        for (const Life& life : c.lives) {
            const auto started = now;
            if (life.readyAfter) {
                pacing.ready(started + *life.readyAfter);
                // Said again later: the first time is what counts.
                pacing.ready(started + life.goneAfter);
            }
            const Ms delay = pacing.gone(started + life.goneAfter);
            EXPECT_EQ(delay, life.expectedDelay) << c.name << ", life " << n;
            now = started + life.goneAfter + delay;
            ++n;
        }
    }
}

// How long a process may say nothing: short once it is ready, a grace period before, which grows
// each time a start runs out of it, so that a machine too slow for it does not start processes in
// a loop for ever.
TEST(RestartPacing, GivesAStartingProcessAGracePeriodThatGrowsWhenItRunsOut) {
    enum class Step { Ready, Silent, Gone };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Ms allowed;  // after the steps
    };
    const Ms grace = RestartPacing::kStartGrace;
    const Case cases[] = {
        {"a first start", {}, grace},
        {"ready", {Step::Ready}, RestartPacing::kSilenceLimit},
        {"the next start after a ready one", {Step::Ready, Step::Gone}, grace},
        {"a hung ready one changes no grace", {Step::Ready, Step::Silent, Step::Gone}, grace},
        {"one start ran out of it", {Step::Silent, Step::Gone}, 2 * grace},
        {"two starts ran out of it",
         {Step::Silent, Step::Gone, Step::Silent, Step::Gone},
         4 * grace},
        {"never beyond the most",
         {Step::Silent, Step::Gone, Step::Silent, Step::Gone, Step::Silent, Step::Gone,
          Step::Silent, Step::Gone},
         RestartPacing::kMaxStartGrace},
        {"a slow machine stays slow: the grown grace stays after a ready one",
         {Step::Silent, Step::Gone, Step::Ready, Step::Gone},
         2 * grace},
        {"dying quickly is no reason to wait longer", {Step::Gone, Step::Gone}, grace},
    };
    for (const Case& c : cases) {
        RestartPacing pacing;
        auto now = kStart;
        for (const Step step : c.steps) {
            now += Ms(100);
            switch (step) {
                case Step::Ready:
                    pacing.ready(now);
                    break;
                case Step::Silent:
                    pacing.silent();
                    break;
                case Step::Gone:
                    pacing.gone(now);
                    break;
            }
        }
        EXPECT_EQ(pacing.silenceAllowed(), c.allowed) << c.name;
    }
}

// What happens to the checks, in order: a check starts at `at` (no delay given), or is refused at
// `at` with `delay`.
struct TryEvent {
    Ms at;
    std::optional<Ms> refusedWith;
};

struct TryCase {
    const char* name;
    std::vector<TryEvent> events;
    // What a process started at each moment must still wait.
    std::vector<std::pair<Ms, Ms>> remaining;
};

TEST(TryPacing, EveryProcessWaitsOutWhatTheChecksBeforeIt) {
    const Ms lost = TryPacing::kLostCheckDelay;
    const Ms most = TryPacing::kMaxDelay;
    const TryCase cases[] = {
        {"no check yet", {}, {{Ms(0), Ms(0)}, {Ms(123456), Ms(0)}}},
        {"a refusal is waited out",
         {{Ms(0), {}}, {Ms(100), Ms(2000)}},
         {{Ms(100), Ms(2000)},
          {Ms(1100), Ms(1000)},
          {Ms(2099), Ms(1)},
          {Ms(2100), Ms(0)},
          {Ms(9000), Ms(0)}}},
        {"a refusal's own delay counts, even when shorter than a lost check's",
         {{Ms(0), {}}, {Ms(10), Ms(1000)}},
         {{Ms(10), Ms(1000)}}},
        {"a check lost before any refusal counts from its start",
         {{Ms(0), {}}},
         {{Ms(0), lost}, {Ms(500), lost - Ms(500)}}},
        {"a check lost after a longer refusal waits as long",
         {{Ms(0), {}}, {Ms(0), Ms(7000)}, {Ms(8000), {}}},
         {{Ms(8000), Ms(7000)}}},
        {"a check lost after a shorter refusal waits the least",
         {{Ms(0), {}}, {Ms(0), Ms(1000)}, {Ms(1000), {}}},
         {{Ms(1000), lost}}},
        {"a refused check after a lost one",
         {{Ms(0), {}}, {Ms(4000), {}}, {Ms(4100), Ms(2000)}},
         {{Ms(4100), Ms(2000)}}},
        {"a day's delay is kept to the most", {{Ms(0), Ms(86400000)}}, {{Ms(0), most}}},
        {"a negative delay is none", {{Ms(0), Ms(-5000)}}, {{Ms(0), Ms(0)}}},
    };
    for (const TryCase& c : cases) {
        TryPacing pacing;
        for (const TryEvent& event : c.events) {
            if (event.refusedWith)
                pacing.refused(kStart + event.at, *event.refusedWith);
            else
                pacing.checkStarted(kStart + event.at);
        }
        for (const auto& [at, wait] : c.remaining)
            EXPECT_EQ(pacing.remaining(kStart + at), wait) << c.name << ", at " << at.count();
    }
}

}  // namespace
}  // namespace vorel::guard
