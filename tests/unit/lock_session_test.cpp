// The lock session's rules as a table: each row is a run of events at chosen times, each with the
// actions it must return, and the phase the session ends in.
#include "saver/lock_session.h"

#include <gtest/gtest.h>

#include <string>

namespace vorel {
namespace {

using std::chrono::milliseconds;
using Kind = LockActionKind;

enum class Ev {
    Start,
    Key,
    Move,
    Terminate,
    Ready,
    Heard,
    Gone,
    Opened,
    Closed,
    Check,
    Asked,
    Answer,
    Tick
};

struct Step {
    int atMs;  // from the session's start
    Ev event;
    LockActions expected;
    double x = 0, y = 0;
    PamAnswer answer = PamAnswer::Refused;
    int delayMs = 0;
    PromptClose how = PromptClose::Cancelled;
};

// Short builders, so that a row reads as the session's story.
LockAction act(Kind kind) { return {kind}; }
LockAction open(int waitMs = 0, PromptNotice notice = PromptNotice::None) {
    return {Kind::OpenPrompt, milliseconds(waitMs), notice};
}
Step at(int ms, Ev event, LockActions expected = {}) { return {ms, event, std::move(expected)}; }
Step moveTo(int ms, double x, double y, LockActions expected = {}) {
    Step s = at(ms, Ev::Move, std::move(expected));
    s.x = x;
    s.y = y;
    return s;
}
Step answered(int ms, PamAnswer answer, int delayMs = 0, LockActions expected = {}) {
    Step s = at(ms, Ev::Answer, std::move(expected));
    s.answer = answer;
    s.delayMs = delayMs;
    return s;
}
Step closed(int ms, PromptClose how) {
    Step s = at(ms, Ev::Closed);
    s.how = how;
    return s;
}

LockActions apply(LockSession& session, const Step& step, LockTime now) {
    switch (step.event) {
        case Ev::Start:
            return session.start(now);
        case Ev::Key:
            return session.key(now);
        case Ev::Move:
            return session.pointerMoved(now, step.x, step.y);
        case Ev::Terminate:
            return session.terminate(now);
        case Ev::Ready:
            return session.pictureReady(now);
        case Ev::Heard:
            session.pictureHeard(now);
            return {};
        case Ev::Gone:
            return session.pictureGone(now);
        case Ev::Opened:
            return session.promptOpened(now);
        case Ev::Closed:
            return session.promptClosed(now, step.how);
        case Ev::Check:
            return session.checkStarted(now);
        case Ev::Asked:
            return session.pamAsked(now);
        case Ev::Answer:
            return session.pamAnswered(now, step.answer, milliseconds(step.delayMs));
        case Ev::Tick:
            return session.tick(now);
    }
    return {};
}

std::string describe(const LockActions& actions) {
    std::string text;
    for (const LockAction& a : actions) {
        text += std::to_string(static_cast<int>(a.kind));
        if (a.kind == Kind::OpenPrompt)
            text += "(wait " + std::to_string(a.wait.count()) + ", notice " +
                    std::to_string(static_cast<int>(a.notice)) + ")";
        text += ' ';
    }
    return text;
}

// The opening every locked row shares: started, ready, a key asks, the prompt is up and PAM asks.
std::vector<Step> promptUp(int ms = 0) {
    return {at(ms, Ev::Start, {act(Kind::StartPicture)}),
            at(ms + 100, Ev::Ready),
            at(ms + 200, Ev::Key, {open()}),
            at(ms + 300, Ev::Opened),
            at(ms + 300, Ev::Check),
            at(ms + 400, Ev::Asked)};
}

std::vector<Step> join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

constexpr bool kLocked = true;
constexpr bool kOpen = false;
using Phase = LockSession::Phase;

TEST(LockSession, Rules) {
    const struct Case {
        const char* name;
        bool protectedRun;
        std::vector<Step> steps;
        Phase after;
    } cases[] = {
        {"unprotected, a key ends at once, whatever the picture does, and nothing counts after",
         kOpen,
         {at(0, Ev::Start, {act(Kind::StartPicture)}), at(10, Ev::Key, {act(Kind::End)}),
          at(20, Ev::Key), moveTo(30, 5, 5), at(40, Ev::Tick)},
         Phase::Ended},
        {"unprotected, the sixth move away from the first position ends; the reference never ends",
         kOpen,
         {at(0, Ev::Start, {act(Kind::StartPicture)}), moveTo(1, 10, 10), moveTo(2, 10, 10),
          moveTo(3, 11, 10), moveTo(4, 12, 10), moveTo(5, 13, 10), moveTo(6, 14, 10),
          moveTo(7, 15, 10), moveTo(8, 16, 10, {act(Kind::End)})},
         Phase::Ended},
        {"locked, the sixth move opens the prompt, and moves under it never count",
         kLocked,
         {at(0, Ev::Start, {act(Kind::StartPicture)}), at(1, Ev::Ready), moveTo(2, 1, 1),
          moveTo(3, 2, 2), moveTo(4, 3, 3), moveTo(5, 4, 4), moveTo(6, 5, 5), moveTo(7, 6, 6),
          moveTo(8, 7, 7, {open()}), moveTo(9, 8, 8)},
         Phase::Prompt},
        {"locked, keys while the prompt is wanted go to it; accepted ends; a late close is nothing",
         kLocked,
         join({promptUp(),
               {at(500, Ev::Key, {act(Kind::ForwardKey)}), at(600, Ev::Check),
                at(700, Ev::Key, {act(Kind::ForwardKey)}),
                answered(800, PamAnswer::Accepted, 0, {act(Kind::End)}),
                closed(900, PromptClose::Accepted), at(950, Ev::Key)}}),
         Phase::Ended},
        {"an accepted answer nobody asked for ends nothing",
         kLocked,
         {at(0, Ev::Start, {act(Kind::StartPicture)}), at(1, Ev::Ready),
          answered(2, PamAnswer::Accepted), at(3, Ev::Key, {open()})},
         Phase::Prompt},
        {"the fail delay: a refusal heard late adds nothing once the prompt held it out", kLocked,
         join({promptUp(),
               {at(1000, Ev::Check), answered(1300, PamAnswer::Refused, 2500),
                closed(3500, PromptClose::Refused), at(3500, Ev::Key, {open(0)})}}),
         Phase::Prompt},
        {"a refusal shown longer than the idle time is not cut short by it", kLocked,
         join(
             {promptUp(),
              {at(1000, Ev::Check), answered(1000, PamAnswer::Refused, 40000), at(35000, Ev::Heard),
               at(35000, Ev::Tick), at(41000, Ev::Heard), at(41000, Ev::Tick),
               closed(41000, PromptClose::Refused), at(41100, Ev::Key, {open(0)})}}),
         Phase::Prompt},
        {"the fail delay: refused and left with Esc, the next prompt waits out what is left",
         kLocked,
         join({promptUp(),
               {at(1000, Ev::Check), answered(1500, PamAnswer::Refused, 4000),
                closed(3000, PromptClose::Cancelled), at(4000, Ev::Key, {open(1500)})}}),
         Phase::Prompt},
        {"the fail delay: never under a second, never over the most", kLocked,
         join({promptUp(),
               {at(1000, Ev::Check), answered(1000, PamAnswer::Refused, 0),
                closed(1100, PromptClose::Cancelled), at(1200, Ev::Key, {open(800)}),
                at(1300, Ev::Opened), at(2000, Ev::Asked), at(2100, Ev::Check),
                answered(2100, PamAnswer::Refused, 3600000), closed(2200, PromptClose::Cancelled),
                at(2100 + 60000 - 1, Ev::Key, {open(1)})}}),
         Phase::Prompt},
        {"the fail delay is kept across a lost picture, and its prompt comes back after it",
         kLocked,
         join({promptUp(),
               {at(1000, Ev::Check), answered(1200, PamAnswer::Refused, 5000),
                closed(2500, PromptClose::Cancelled), at(2600, Ev::Key, {open(3600)}),
                at(2700, Ev::Gone), at(2700, Ev::Key, {act(Kind::ForwardKey)}),
                at(2701, Ev::Tick, {act(Kind::StartPicture), open(3499)})}}),
         Phase::Prompt},
        {"a check lost with its picture counts as a try, and the prompt comes back saying so",
         kLocked,
         join({promptUp(),
               {at(1000, Ev::Check), at(2000, Ev::Gone),
                at(2000, Ev::Tick,
                   {act(Kind::StartPicture), open(2000, PromptNotice::CheckLost)})}}),
         Phase::Prompt},
        {"a check lost before PAM asked anything counts as a try from its start too",
         kLocked,
         {at(0, Ev::Start, {act(Kind::StartPicture)}), at(100, Ev::Ready),
          at(200, Ev::Key, {open()}), at(300, Ev::Opened), at(300, Ev::Check), at(1000, Ev::Gone),
          at(1000, Ev::Tick, {act(Kind::StartPicture), open(2300, PromptNotice::CheckLost)})},
         Phase::Prompt},
        {"leaving while PAM checks an answer (Esc) counts as a try; leaving before any does not",
         kLocked,
         join({promptUp(),
               {closed(500, PromptClose::Cancelled), at(600, Ev::Key, {open()}),
                at(700, Ev::Opened), at(700, Ev::Check), at(800, Ev::Asked), at(900, Ev::Check),
                closed(1000, PromptClose::Cancelled), at(1500, Ev::Key, {open(2400)})}}),
         Phase::Prompt},
        {"a hung PAM check: no timer gives it up, the picture keeps its place, Esc ends it",
         kLocked,
         join({promptUp(),
               {at(1000, Ev::Check), at(5000, Ev::Heard), at(5999, Ev::Tick),
                at(6000, Ev::Tick, {act(Kind::NoteSlowCheck)}), at(6100, Ev::Heard),
                at(31000, Ev::Heard), at(31001, Ev::Tick), at(61000, Ev::Heard),
                at(61001, Ev::Tick), at(71000, Ev::Heard), at(71001, Ev::Tick),
                at(72000, Ev::Key, {act(Kind::ForwardKey)}), closed(72000, PromptClose::Cancelled),
                at(72100, Ev::Key, {open()})}}),
         Phase::Prompt},
        {"a module that waits 65 s before its first question: the prompt waits with it",
         kLocked,
         {at(0, Ev::Start, {act(Kind::StartPicture)}), at(100, Ev::Ready),
          at(200, Ev::Key, {open()}), at(300, Ev::Opened), at(300, Ev::Check), at(3000, Ev::Heard),
          at(5300, Ev::Tick, {act(Kind::NoteSlowCheck)}), at(30000, Ev::Heard), at(30400, Ev::Tick),
          at(60000, Ev::Heard), at(60400, Ev::Tick), at(65300, Ev::Asked), at(65400, Ev::Heard),
          at(95000, Ev::Heard), at(95299, Ev::Tick), at(95300, Ev::Tick, {act(Kind::ClosePrompt)}),
          closed(95400, PromptClose::TimedOut)},
         Phase::Saver},
        {"a prompt left alone closes after its idle time; each key gives it the time again",
         kLocked,
         join({promptUp(),
               {at(20000, Ev::Key, {act(Kind::ForwardKey)}), at(20100, Ev::Heard),
                at(49000, Ev::Heard), at(49999, Ev::Tick),
                at(50000, Ev::Tick, {act(Kind::ClosePrompt)}),
                at(50050, Ev::Key, {act(Kind::ForwardKey)}), closed(50100, PromptClose::TimedOut),
                at(50200, Ev::Key, {open()})}}),
         Phase::Prompt},
        {"a prompt told to close and lost with its picture does not come back", kLocked,
         join({promptUp(),
               {at(30000, Ev::Heard), at(30400, Ev::Tick, {act(Kind::ClosePrompt)}),
                at(30500, Ev::Gone), at(30500, Ev::Tick, {act(Kind::StartPicture)})}}),
         Phase::Saver},
        {"a prompt the session did not ask for is closed",
         kLocked,
         {at(0, Ev::Start, {act(Kind::StartPicture)}), at(1, Ev::Ready),
          at(2, Ev::Opened, {act(Kind::ClosePrompt)})},
         Phase::Saver},
        {"an expired password: the change goes on in the same prompt, and its success ends",
         kLocked,
         join({promptUp(),
               {at(500, Ev::Check), answered(600, PamAnswer::Expired), at(700, Ev::Asked),
                at(800, Ev::Check), at(900, Ev::Asked), at(1000, Ev::Check),
                answered(1100, PamAnswer::Accepted, 0, {act(Kind::End)})}}),
         Phase::Ended},
        {"an expired password whose change is refused keeps the lock", kLocked,
         join({promptUp(),
               {at(500, Ev::Check), answered(600, PamAnswer::Expired), at(700, Ev::Asked),
                at(800, Ev::Check), answered(900, PamAnswer::Refused, 2000),
                closed(1000, PromptClose::Cancelled), at(1100, Ev::Key, {open(1800)})}}),
         Phase::Prompt},
        {"a silent picture is asked, then replaced; a picture lost soon after ready waits longer",
         kLocked,
         {at(0, Ev::Start, {act(Kind::StartPicture)}), at(100, Ev::Ready), at(3099, Ev::Tick),
          at(3100, Ev::Tick, {act(Kind::PingPicture)}),
          at(6100, Ev::Tick, {act(Kind::PingPicture)}),
          at(10101, Ev::Tick, {act(Kind::StopPicture), act(Kind::StartPicture)}),
          at(10200, Ev::Ready), at(10300, Ev::Gone), at(10799, Ev::Tick),
          at(10800, Ev::Tick, {act(Kind::StartPicture)}), at(10850, Ev::Ready), at(10900, Ev::Gone),
          at(11899, Ev::Tick), at(11900, Ev::Tick, {act(Kind::StartPicture)}), at(12000, Ev::Ready),
          at(15000, Ev::Heard), at(15000, Ev::Gone),
          at(15000, Ev::Tick, {act(Kind::StartPicture)})},
         Phase::Saver},
        {"a starting picture may be silent 30 s; each start that runs out of that doubles it, up "
         "to 2 min, and it stays grown; once ready, 10 s of silence replace it",
         kLocked,
         {at(0, Ev::Start, {act(Kind::StartPicture)}),
          at(30000, Ev::Tick, {act(Kind::PingPicture)}),
          at(30001, Ev::Tick, {act(Kind::StopPicture), act(Kind::StartPicture)}),
          at(90001, Ev::Tick, {act(Kind::PingPicture)}),
          at(90002, Ev::Tick, {act(Kind::StopPicture)}),
          at(90502, Ev::Tick, {act(Kind::StartPicture)}),
          at(210502, Ev::Tick, {act(Kind::PingPicture)}),
          at(210503, Ev::Tick, {act(Kind::StopPicture)}),
          at(211503, Ev::Tick, {act(Kind::StartPicture)}), at(211600, Ev::Ready),
          at(221600, Ev::Tick, {act(Kind::PingPicture)}),
          at(221601, Ev::Tick, {act(Kind::StopPicture), act(Kind::StartPicture)}),
          at(341601, Ev::Tick, {act(Kind::PingPicture)}),
          at(341602, Ev::Tick, {act(Kind::StopPicture)})},
         Phase::Saver},
        {"a picture that hangs once ready, or dies while starting, grows no grace",
         kLocked,
         {at(0, Ev::Start, {act(Kind::StartPicture)}), at(100, Ev::Ready),
          at(10100, Ev::Tick, {act(Kind::PingPicture)}),
          at(10101, Ev::Tick, {act(Kind::StopPicture), act(Kind::StartPicture)}),
          at(10200, Ev::Gone), at(10700, Ev::Tick, {act(Kind::StartPicture)}),
          at(40700, Ev::Tick, {act(Kind::PingPicture)}),
          at(40701, Ev::Tick, {act(Kind::StopPicture)})},
         Phase::Saver},
        {"the session's end from outside ends a locked run too", kLocked,
         join({promptUp(), {at(500, Ev::Terminate, {act(Kind::End)}), at(600, Ev::Tick)}}),
         Phase::Ended},
    };
    for (const Case& c : cases) {
        LockSession session(c.protectedRun);
        const LockTime zero{};
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            const LockActions got = apply(session, step, zero + milliseconds(step.atMs));
            EXPECT_EQ(describe(got), describe(step.expected))
                << c.name << ", step " << i << " at " << step.atMs << " ms";
        }
        EXPECT_EQ(session.phase(), c.after) << c.name;
    }
}

// The shells sleep until nextDeadline(): every timed action must be due by then.
TEST(LockSession, NextDeadlineCoversEveryTimer) {
    LockSession session(true);
    const LockTime zero{};
    auto ms = [&zero](int n) { return zero + milliseconds(n); };
    session.start(ms(0));
    session.pictureReady(ms(0));
    ASSERT_EQ(session.nextDeadline(), ms(3000));  // the ping
    session.key(ms(100));
    session.promptOpened(ms(100));
    session.pictureHeard(ms(2000));
    EXPECT_EQ(session.nextDeadline(), ms(5000));
    session.checkStarted(ms(2000));
    session.pamAsked(ms(2500));
    session.pictureHeard(ms(2500));
    session.pictureHeard(ms(29000));
    session.pictureHeard(ms(32000));
    EXPECT_EQ(session.nextDeadline(), ms(32500));  // the idle close, before the next ping
    session.terminate(ms(33000));
    EXPECT_EQ(session.nextDeadline(), std::nullopt);
}

}  // namespace
}  // namespace vorel
