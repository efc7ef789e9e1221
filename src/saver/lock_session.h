#pragma once
// The rules of one saver session, locked or not, in one place: when the password prompt opens and
// when one left alone closes, PAM's fail delay kept across everything that can be lost, the
// drawing process watched and replaced ever more slowly when it keeps failing, and the end of the
// run. No I/O, no toolkit, no display system: a front end (the X11 guard, a Wayland shell) turns
// what it reads into the events below, does the actions returned, and calls tick() at
// nextDeadline(). Every event carries the time, so the front end's clock is the only clock.
//
// Words used here:
//   picture   whatever draws the aging photograph and shows the prompt. In the X11 front end it is
//             a child process that can die or hang; a front end that draws in its own process says
//             pictureReady() once and never pictureGone().
//   prompt    the panel that runs one PAM conversation. It opens on the session's OpenPrompt and
//             closes by itself (Esc, a refusal shown, an accepted answer) or on ClosePrompt.
//   check     PAM working: between the conversation's start or an answer and PAM's next question
//             or result. A running check is never given up by a timer: only the user gives it up,
//             with Esc, and the prompt then drops it at once (PAM runs apart from the drawing, so
//             a hung module costs neither the picture nor the keyboard).
//
// Shape of a locked run (every arrow an event, every [..] an action):
//   key -> [OpenPrompt] -> promptOpened -> checkStarted (PAM begins) -> pamAsked -> key... ->
//   checkStarted (the answer is checked) -> pamAnswered(Refused) -> promptClosed -> key -> ...
//   -> pamAnswered(Accepted) -> [End]
// Unprotected, a key or the sixth counted pointer move is [End] at once.
#include <chrono>
#include <optional>
#include <vector>

#include "saver/move_rule.h"

namespace vorel {

using LockClock = std::chrono::steady_clock;
using LockTime = LockClock::time_point;

// The waits of a session. The defaults are the product's; a test or a front end may shorten them.
struct LockTiming {
    // A prompt where the user has the turn and types nothing for this long closes.
    std::chrono::milliseconds promptIdle{30000};
    // A check still running after this long is said to be still running (once a check).
    std::chrono::milliseconds slowCheckNotice{5000};
    // The least wait between two checks, whatever PAM asks for: guessing stays slow even with
    // stacks that set no fail delay.
    std::chrono::milliseconds leastRetryDelay{1000};
    // A check lost with its picture (or given up with Esc) counts as refused with the last delay
    // a refusal asked for, and at least this (what Debian's login asks of pam_faildelay).
    std::chrono::milliseconds lostCheckDelay{3000};
    // The longest wait before the next check, whatever PAM or a broken picture reported.
    std::chrono::milliseconds maxRetryDelay{60000};
    // A picture that has said nothing for this long is asked whether it still answers...
    std::chrono::milliseconds pingAfterSilence{3000};
    // ...and one that has answered nothing for this long is replaced.
    std::chrono::milliseconds silenceLimit{10000};
    // Until it says it is ready a picture cannot answer at all (a toolkit starting, fonts and the
    // photograph loading), and on a loaded machine that takes longer than any short limit: it may
    // be silent this long, and each start that runs out of it gives the next ones twice as long,
    // up to the most, so that a slow machine is never caught in a loop of starts.
    std::chrono::milliseconds startGrace{30000};
    std::chrono::milliseconds maxStartGrace{120000};
    // A picture counts as healthy once it has lived this long after saying it is ready; one lost
    // sooner is started again after firstRestartDelay, doubled each time, up to maxRestartDelay.
    std::chrono::milliseconds healthyAfter{3000};
    std::chrono::milliseconds firstRestartDelay{250};
    std::chrono::milliseconds maxRestartDelay{5000};
};

// How a prompt closed, as the front end reports it.
enum class PromptClose {
    Cancelled,  // Esc: the user went back, dropping a running check
    TimedOut,   // after the session's ClosePrompt
    Refused,    // a refusal was shown for the whole fail delay, and the prompt went
    Accepted,   // PAM accepted: pamAnswered(Accepted) says so too
};

// PAM's result of a check.
enum class PamAnswer {
    Accepted,  // authentication and account stage (or the change of an expired password) passed
    Refused,   // with PAM's fail delay
    Expired,   // the password must be changed first; the same conversation goes on to the change
};

// Why a prompt opens with a line of explanation.
enum class PromptNotice {
    None,
    CheckLost,  // the picture that held the last prompt was lost during its check
};

enum class LockActionKind {
    StartPicture,   // start the picture (X11: a new child process); report pictureReady or Gone
    StopPicture,    // it stopped answering: end it for good (SIGKILL); the session knows it is gone
    PingPicture,    // ask it whether it still answers; any answer is pictureHeard()
    OpenPrompt,     // open the prompt; no check may start before `wait` has passed
    ClosePrompt,    // close the prompt (its idle time ran out) and drop its conversation
    ForwardKey,     // give the key of this event to the prompt (held for a picture not yet there)
    NoteSlowCheck,  // say on the prompt that the check is still running and Esc gives it up
    End,            // the run is over: release the input, take the covers down
};

struct LockAction {
    LockActionKind kind = LockActionKind::End;
    // OpenPrompt: how long the prompt must refuse to start a check (PAM's fail delay left).
    std::chrono::milliseconds wait{0};
    // OpenPrompt: a line to show until the first answer.
    PromptNotice notice = PromptNotice::None;

    bool operator==(const LockAction&) const = default;
};

using LockActions = std::vector<LockAction>;

// Why the run ended, for the front end's exit status.
enum class LockEnd {
    ByUser,      // unprotected key or move, or the password accepted
    Terminated,  // the session asked (SIGTERM at logout)
};

class LockSession final {
  public:
    // `protectedRun`: decided once, when the run starts; nothing later changes it.
    explicit LockSession(bool protectedRun, LockTiming timing = {});

    // The covers are up and the input held: the picture is wanted. [StartPicture]
    LockActions start(LockTime now);

    // A key pressed (only the display server's own input: the front end drops synthetic events).
    LockActions key(LockTime now);
    // The pointer is at (x, y) in device pixels. The first position reported (not at 0, 0) is the
    // reference; the sixth move away from it counts as a key.
    LockActions pointerMoved(LockTime now, double x, double y);
    // The session is asked to end from outside (logout's SIGTERM). [End]
    LockActions terminate(LockTime now);

    // The picture's reports.
    LockActions pictureReady(LockTime now);
    // Any word from the picture, a ready or an answer to a ping included.
    void pictureHeard(LockTime now);
    // The picture is gone (died, killed, its window lost): a new one is started after the back-off,
    // and a prompt it held comes back; a check it was running counts as refused.
    LockActions pictureGone(LockTime now);

    // The prompt's and PAM's reports.
    LockActions promptOpened(LockTime now);
    LockActions promptClosed(LockTime now, PromptClose how);
    // PAM works: its conversation started or an answer went to it. After an answer it counts as a
    // try from now on; lost with the picture, any check counts as a try from its start.
    LockActions checkStarted(LockTime now);
    // PAM asked a question (in its own words, shown by the prompt): the user has the turn.
    LockActions pamAsked(LockTime now);
    // PAM's result. `failDelay` is what PAM asked for after a refusal.
    LockActions pamAnswered(LockTime now, PamAnswer answer,
                            std::chrono::milliseconds failDelay = {});

    // Time has passed; due at nextDeadline() at the latest (earlier calls are harmless).
    LockActions tick(LockTime now);
    // When tick() is next due; nullopt when nothing is pending.
    std::optional<LockTime> nextDeadline() const;

    // What the session stands at, for the front end's bookkeeping and for tests.
    enum class Phase {
        Saver,   // the picture ages; no prompt
        Prompt,  // a prompt is wanted or open
        Ended,
    };
    enum class Pam {
        Idle,     // no conversation yet, or PAM has answered
        Working,  // PAM works: a check runs, or a module waits before its first question
        Asking,   // PAM waits for the user's answer
    };
    enum class Picture { Down, Starting, Ready };
    Phase phase() const { return phase_; }
    Pam pam() const { return pam_; }
    Picture picture() const { return picture_; }
    bool isProtected() const { return protected_; }
    // PAM said the password has expired; the prompt's conversation is changing it.
    bool isChangingPassword() const { return changing_; }
    std::optional<LockEnd> endedBy() const { return endedBy_; }
    // How long a check started now would still have to wait.
    std::chrono::milliseconds retryWait(LockTime now) const;

  private:
    LockActions askToEnd(LockTime now);
    LockActions openPrompt(LockTime now);
    LockActions end(LockEnd why);
    void promptGone();
    void countCheckAsTry(LockTime now);
    std::chrono::milliseconds restartDelay(LockTime now);
    // How long the current picture may say nothing before it is replaced.
    std::chrono::milliseconds silenceAllowed() const;

    const bool protected_;
    const LockTiming timing_;
    MoveRule moves_;
    Phase phase_ = Phase::Saver;
    Pam pam_ = Pam::Idle;
    Picture picture_ = Picture::Down;
    std::optional<LockEnd> endedBy_;

    // The prompt: whether the picture has it open, and when it closes for idleness.
    bool promptShown_ = false;
    // ClosePrompt was sent and the prompt's closing not yet reported.
    bool closing_ = false;
    bool changing_ = false;
    PromptNotice pendingNotice_ = PromptNotice::None;
    std::optional<LockTime> idleUntil_;
    std::optional<LockTime> slowCheckAt_;
    // Since when PAM works on the current check.
    std::optional<LockTime> workingSince_;

    // PAM's fail delay: no check before nextTry_.
    LockTime nextTry_{};
    std::chrono::milliseconds lastDelay_{0};

    // The picture's health and its replacement.
    std::optional<LockTime> restartAt_;
    std::optional<LockTime> readyAt_;
    int quickFailures_ = 0;
    LockTime lastHeard_{};
    std::optional<LockTime> lastPing_;
    // The grace of a starting picture; it only grows.
    std::chrono::milliseconds startGrace_;
};

}  // namespace vorel
