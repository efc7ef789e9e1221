#include "guard/guard.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "contract/picture_contract.h"
#include "guard/covers.h"
#include "guard/input_hold.h"
#include "guard/photograph.h"
#include "guard/ui_child.h"
#include "guard/wayland_session.h"
#include "startup/display_session.h"

namespace vorel::guard {

namespace {

using Clock = std::chrono::steady_clock;
using contract::complain;
using contract::Message;
using std::chrono::milliseconds;

// Long enough for a menu or a drag in another program to let go, short enough not to be noticed.
constexpr milliseconds kGrabBudget{1000};
// The X server says when a grab is lost (focus and crossing events in "ungrab" mode) and when a
// cover is touched (structure events), so the guard sleeps until it does. While a grab is still
// missing (another client held the keyboard at the start, or took it after a break) it is tried
// again this often:
constexpr milliseconds kRegrabWhileMissing{100};
// and, held, the grabs and the covers are checked this often anyway, against events that never
// came: a few cheap requests a second.
constexpr milliseconds kSafetyNetEvery{1000};
// What is kept for a picture process that is not running yet: a password's keys and the prompt's
// opening.
constexpr std::size_t kMaxWaitingInput = 512;
// What is read from a picture process that has ended: all its pipe can hold, so that its last
// words (an accepted password) are not lost behind what it wrote before.
constexpr std::size_t kLastWords = 65536;

class Guard final {
  public:
    explicit Guard(const GuardOptions& options) : options_(options) {}
    ~Guard() {
        if (signals_ >= 0) close(signals_);
    }
    int run();

  private:
    // The start-up policy: photograph, grabs, protection, covers. A status when the run is refused.
    std::optional<int> setUp();
    bool setUpSignals();
    int loop();
    // Does what the session answered; `key` is the key a ForwardKey hands on.
    void act(const LockActions& actions, const InputEvent* key = nullptr);
    void startChild();
    void sendOrKeep(const Message& message);
    void pictureLost();
    void childEnded();
    void handleSignals();
    void serveCovers();
    void serveInput();
    void handleInput(const std::vector<InputEvent>& input);
    void handleReports(std::size_t most = UiChild::kTurn);
    LockActions report(const Message& message, Clock::time_point now);
    void tick(Clock::time_point now);
    milliseconds regrabDelay() const {
        return hold_.holdsAll() ? kSafetyNetEvery : kRegrabWhileMissing;
    }
    int finish(int status);
    // Tells those waiting for a held screen, once it is.
    void sayHeldOnceHeld();

    const GuardOptions& options_;
    std::optional<LockSession> session_;
    Covers covers_;
    InputHold hold_;
    Photograph photo_;
    UiChild child_;
    std::vector<Message> waiting_;
    int signals_ = -1;
    bool done_ = false;
    bool heldSaid_ = false;
    int status_ = 0;
    std::int64_t pingSequence_ = 0;
    Clock::time_point nextRegrab_{}, nextCheck_{};
};

bool Guard::setUpSignals() {
    // Ignored while the run lasts: a stray hang-up, Ctrl+C or timer signal must not take the lock
    // away, nor job control stop it (under "stty tostop" its first complaint would, and nobody at
    // the locked screen could continue it). SIGTERM, the session's end at logout, is honoured.
    if (session_->isProtected()) {
        for (int s :
             {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTSTP, SIGTTIN, SIGTTOU})
            signal(s, SIG_IGN);
    }
    // A write to a picture process that has just died is answered by replacing it, not by dying.
    signal(SIGPIPE, SIG_IGN);
    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, SIGTERM);
    sigaddset(&handled, SIGCHLD);
    if (sigprocmask(SIG_BLOCK, &handled, nullptr) != 0) return false;
    signals_ = signalfd(-1, &handled, SFD_CLOEXEC | SFD_NONBLOCK);
    return signals_ >= 0;
}

std::optional<int> Guard::setUp() {
    // The photograph is taken inside the server before anything of ours is on the screen.
    const Covers::Opened opened = covers_.open();
    if (opened == Covers::Opened::AlreadyRunning) {
        complain("already running on this display");
        return 4;
    }
    if (opened != Covers::Opened::Yes || !hold_.open()) {
        contract::complainNoDisplay();
        return 1;
    }
    // A lock that does not hold the input is never shown. With the input held the covers go
    // up at once, while the protection question is still being answered.
    const std::string problem = hold_.grab(kGrabBudget);
    if (problem.empty()) covers_.show();
    session_.emplace(options_.protection(), options_.timing);
    const bool locked = session_->isProtected();
    if (!problem.empty()) {
        complain(problem);
        if (locked) {
            complain("password protection is on, so the saver does not start");
            return 3;
        }
    }
    if (locked && options_.pictureProgram.empty()) {
        complain(
            "cannot find the program that asks for the password: password protection is "
            "on, so the saver does not start");
        return 1;
    }
    if (!setUpSignals()) {
        complain("cannot set up signal handling");
        return 1;
    }
    covers_.show();
    if (!hold_.holdsAll()) hold_.listenOn(covers_.defaultCover());
    if (!covers_.fetch(photo_)) {
        // The covers still show the photograph; the picture process ages a black one instead.
        complain("cannot read the picture of the screen");
        if (!photo_.allocate(std::max(1, covers_.defaultWidth()),
                             std::max(1, covers_.defaultHeight()))) {
            complain("not enough memory for the picture of the screen");
        }
    }
    if (options_.pictureProgram.empty())
        complain("the picture program is missing: the screen stays still");
    return std::nullopt;
}

int Guard::run() {
    // The lock's own process may not be read or attached to by other processes of the user.
    prctl(PR_SET_DUMPABLE, 0);
    // Inside a Wayland session the covers would show black and the grabs hold nothing: a lock
    // that says it is locked while it holds nothing is worse than none, so nothing starts.
    if (const std::string refusal = waylandRefusalHere(); !refusal.empty()) {
        complain(refusal);
        return kExitWaylandSession;
    }
    if (const std::optional<int> refused = setUp()) return *refused;
    const auto start = Clock::now();
    act(session_->start(start));
    // Where the pointer is when the picture appears is the reference the moves count from, as
    // when a window opens under the pointer; no move event says so by itself.
    if (const auto at = hold_.pointerPosition()) act(session_->pointerMoved(start, at->x, at->y));
    sayHeldOnceHeld();
    nextRegrab_ = start + regrabDelay();
    nextCheck_ = start + kSafetyNetEvery;
    return finish(loop());
}

int Guard::loop() {
    while (!done_) {
        pollfd fds[4] = {{signals_, POLLIN, 0},
                         {covers_.fd(), POLLIN, 0},
                         {hold_.fd(), POLLIN, 0},
                         {child_.reportFd(), POLLIN, 0}};
        const auto now = Clock::now();
        const auto next = std::min(
            {nextRegrab_, nextCheck_, session_->nextDeadline().value_or(now + kSafetyNetEvery)});
        const auto wait = std::chrono::ceil<milliseconds>(next - now).count();
        const int ready = poll(fds, 4, static_cast<int>(std::clamp<long long>(wait, 0, 1000)));
        if (ready < 0 && errno != EINTR) {
            complain("poll failed");
            return 1;
        }
        if (fds[0].revents) handleSignals();
        if (done_) break;
        if (fds[1].revents || covers_.broken()) {
            serveCovers();
            if (done_) break;
        }
        if (fds[2].revents || hold_.broken()) serveInput();
        if (done_) break;
        if (fds[3].revents) handleReports();
        if (done_) break;
        tick(Clock::now());
    }
    return status_;
}

void Guard::serveCovers() {
    covers_.dispatch();
    if (covers_.broken()) {
        // Killed by another client: new covers at once, and the picture process, whose window
        // went with them, starts again inside them.
        if (!covers_.reopen(photo_)) {
            complain("the X display is gone");
            status_ = 1;
            done_ = true;
            return;
        }
        if (!hold_.holdsAll()) hold_.listenOn(covers_.defaultCover());
    }
    if (covers_.takeReplaced()) pictureLost();
}

void Guard::serveInput() {
    handleInput(hold_.dispatch());
    if (hold_.broken()) {
        // A client killed for its grabs (the kill key of grab:break_actions): a new connection
        // takes them again; the covers were never on this one.
        if (hold_.open()) hold_.regrab();
        if (!hold_.holdsAll()) hold_.listenOn(covers_.defaultCover());
    }
    // Lost and not taken back at once: another client holds it now.
    nextRegrab_ = std::min(nextRegrab_, Clock::now() + regrabDelay());
}

void Guard::act(const LockActions& actions, const InputEvent* key) {
    for (const LockAction& action : actions) {
        switch (action.kind) {
            case LockActionKind::StartPicture:
                startChild();
                break;
            case LockActionKind::StopPicture:
                complain("the picture program stopped answering and is replaced");
                child_.stop();
                break;
            case LockActionKind::PingPicture: {
                Message ping{Message::Kind::Ping};
                ping.sequence = ++pingSequence_;
                child_.send(ping);
                break;
            }
            case LockActionKind::OpenPrompt: {
                Message open{Message::Kind::Open};
                open.milliseconds = action.wait.count();
                open.detail = action.notice == PromptNotice::CheckLost ? 1 : 0;
                sendOrKeep(open);
                break;
            }
            case LockActionKind::ClosePrompt:
                child_.send(Message{Message::Kind::Close});
                break;
            case LockActionKind::NoteSlowCheck:
                child_.send(Message{Message::Kind::Slow});
                break;
            case LockActionKind::ForwardKey:
                if (key) {
                    Message message{Message::Kind::Key};
                    message.keycode = key->keycode;
                    message.keyState = key->keyState;
                    sendOrKeep(message);
                }
                break;
            case LockActionKind::End:
                done_ = true;
                status_ = session_->endedBy() == LockEnd::Terminated ? 143 : 0;
                return;
        }
    }
    // What waited for this process goes to it after what was just sent (the prompt's opening
    // before the keys typed into it).
    if (child_.running() && !waiting_.empty()) {
        for (const Message& message : waiting_) child_.send(message);
        waiting_.clear();
    }
}

void Guard::sendOrKeep(const Message& message) {
    if (child_.running() && waiting_.empty()) {
        child_.send(message);
    } else if (waiting_.size() < kMaxWaitingInput) {
        // Between the covers going up and the picture process starting (or between one and the
        // next), input waits for it instead of being lost.
        waiting_.push_back(message);
    }
}

void Guard::startChild() {
    // Nothing to start: the session waits ever longer before it asks again, which costs nothing.
    if (options_.pictureProgram.empty() || photo_.empty() || !covers_.defaultCover()) {
        act(session_->pictureGone(Clock::now()));
        return;
    }
    ChildStart how;
    how.program = options_.pictureProgram;
    how.photo = &photo_;
    how.launch.window = covers_.defaultCover();
    how.launch.protectedRun = session_->isProtected();
    if (!child_.start(how)) {
        complain("cannot start the picture program");
        act(session_->pictureGone(Clock::now()));
        return;
    }
    covers_.flush();
}

// The picture process is lost or stopped: the covers and the grabs stay; the session says when
// another one starts.
void Guard::pictureLost() {
    child_.stop();
    act(session_->pictureGone(Clock::now()));
}

// The process has ended: its last reports (an accepted password, say) are read before it is
// replaced, since they may have arrived together with its end.
void Guard::childEnded() {
    handleReports(kLastWords);
    if (!done_) pictureLost();
}

void Guard::handleSignals() {
    signalfd_siginfo info;
    while (read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo == SIGTERM) act(session_->terminate(Clock::now()));
    }
    if (!done_ && child_.reap()) childEnded();
}

void Guard::handleInput(const std::vector<InputEvent>& input) {
    for (const InputEvent& event : input) {
        const auto now = Clock::now();
        if (event.kind == InputEvent::Kind::Key)
            act(session_->key(now), &event);
        else
            act(session_->pointerMoved(now, event.x, event.y));
        if (done_) return;
    }
}

void Guard::handleReports(std::size_t most) {
    bool eof = false;
    for (const Message& message : child_.receive(eof, most)) {
        const auto now = Clock::now();
        session_->pictureHeard(now);
        act(report(message, now));
        if (done_) return;
    }
    // Its end of the pipe is closed: it is gone or going. Make sure, and replace it.
    if (eof) pictureLost();
}

LockActions Guard::report(const Message& message, Clock::time_point now) {
    switch (message.kind) {
        case Message::Kind::Ready:
            return session_->pictureReady(now);
        case Message::Kind::Opened:
            return session_->promptOpened(now);
        case Message::Kind::Closed:
            return session_->promptClosed(now, static_cast<PromptClose>(message.detail));
        case Message::Kind::Checking:
            return session_->checkStarted(now);
        case Message::Kind::Asking:
            return session_->pamAsked(now);
        case Message::Kind::Refused:
            return session_->pamAnswered(now, PamAnswer::Refused,
                                         milliseconds(message.milliseconds));
        case Message::Kind::Expired:
            return session_->pamAnswered(now, PamAnswer::Expired);
        case Message::Kind::Accepted:
            return session_->pamAnswered(now, PamAnswer::Accepted);
        default:
            return {};  // pongs: the answer itself is what counts
    }
}

void Guard::tick(Clock::time_point now) {
    if (now >= nextRegrab_) {
        hold_.regrab();
        if (!hold_.holdsAll()) hold_.listenOn(covers_.defaultCover());
        sayHeldOnceHeld();
        nextRegrab_ = now + regrabDelay();
    }
    if (now >= nextCheck_) {
        covers_.check();
        if (covers_.takeReplaced()) pictureLost();
        nextCheck_ = now + kSafetyNetEvery;
    }
    if (child_.reap()) childEnded();
    if (done_) return;
    act(session_->tick(now));
}

void Guard::sayHeldOnceHeld() {
    // Mapped is not yet shown: the server is asked, which also makes sure it has done all that
    // was sent before.
    if (heldSaid_ || !hold_.holdsAll() || !covers_.allViewable()) return;
    heldSaid_ = true;
    options_.held();
}

int Guard::finish(int status) {
    // Input first: the user gets the keyboard back before anything is torn down.
    hold_.release();
    child_.stop();
    return status;
}

}  // namespace

int runGuard(const GuardOptions& options) {
    Guard guard(options);
    return guard.run();
}

}  // namespace vorel::guard
