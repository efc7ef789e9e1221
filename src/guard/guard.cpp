#include "guard/guard.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "contract/picture_contract.h"
#include "guard/covers.h"
#include "guard/input_hold.h"
#include "guard/pacing.h"
#include "guard/photograph.h"
#include "guard/ui_child.h"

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
// A picture process that has said nothing for this long is asked whether it still answers, and
// one that has not answered for as long as its pacing allows is replaced.
constexpr milliseconds kPingAfterSilence{3000};
// Input kept for a picture process that is not running yet: a password's keys and some moves.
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
    bool setUpSignals();
    void startChild();
    void childGone();
    void childEnded();
    void handleSignals();
    void handleInput(const std::vector<InputEvent>& input);
    void handleReports(std::size_t most = UiChild::kTurn);
    void tick(Clock::time_point now);
    milliseconds regrabDelay() const {
        return hold_.holdsAll() ? kSafetyNetEvery : kRegrabWhileMissing;
    }
    // When the picture process is next asked whether it answers (or, silent too long, replaced).
    Clock::time_point nextPing() const {
        if (!child_.running()) return Clock::now() + kSafetyNetEvery;
        return std::min(std::max(lastAnswer_, lastPing_) + kPingAfterSilence,
                        lastAnswer_ + restarts_.silenceAllowed() + milliseconds(1));
    }
    int finish(int status);

    const GuardOptions& options_;
    bool protected_ = false;
    Covers covers_;
    InputHold hold_;
    Photograph photo_;
    UiChild child_;
    std::vector<Message> waitingInput_;
    int signals_ = -1;
    bool done_ = false;
    int status_ = 0;

    // What the current picture process has said about itself.
    bool promptOpen_ = false;
    bool checking_ = false;
    Clock::time_point checkStarted_{};
    Clock::time_point lastAnswer_{};
    std::int64_t pingSequence_ = 0;
    // For the one that replaces it.
    bool reopenPrompt_ = false;
    bool checkAbandoned_ = false;
    RestartPacing restarts_;
    TryPacing tries_;
    Clock::time_point restartAt_{};
    bool restartPending_ = false;
    Clock::time_point nextRegrab_{}, nextCheck_{}, lastPing_{};
};

bool Guard::setUpSignals() {
    // Ignored while the run lasts: a stray hang-up, Ctrl+C or timer signal must not take the lock
    // away, nor job control stop it (under "stty tostop" its first complaint would, and nobody at
    // the locked screen could continue it). SIGTERM, the session's end at logout, is honoured.
    if (protected_) {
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

int Guard::run() {
    // The lock's own process may not be read or attached to by other processes of the user.
    prctl(PR_SET_DUMPABLE, 0);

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
    protected_ = options_.protection();
    if (!problem.empty()) {
        complain(problem);
        if (protected_) {
            complain("password protection is on, so the saver does not start");
            return 3;
        }
    }
    if (protected_ && options_.pictureProgram.empty()) {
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
    startChild();

    const auto start = Clock::now();
    nextRegrab_ = start + regrabDelay();
    nextCheck_ = start + kSafetyNetEvery;
    while (!done_) {
        pollfd fds[4];
        int count = 0;
        fds[count++] = {signals_, POLLIN, 0};
        fds[count++] = {covers_.fd(), POLLIN, 0};
        fds[count++] = {hold_.fd(), POLLIN, 0};
        fds[count++] = {child_.reportFd(), POLLIN, 0};
        auto now = Clock::now();
        auto next = std::min({nextRegrab_, nextCheck_, nextPing()});
        if (restartPending_) next = std::min(next, restartAt_);
        if (checking_) next = std::min(next, checkStarted_ + options_.checkTimeout);
        const auto wait = std::chrono::duration_cast<milliseconds>(next - now).count();
        const int ready = poll(fds, count, static_cast<int>(std::clamp<long long>(wait, 0, 1000)));
        if (ready < 0 && errno != EINTR) {
            complain("poll failed");
            break;
        }
        if (fds[0].revents) handleSignals();
        if (done_) break;
        if (fds[1].revents || covers_.broken()) {
            covers_.dispatch();
            if (covers_.broken()) {
                // Killed by another client: new covers at once, and the picture process,
                // whose window went with them, starts again inside them.
                if (!covers_.reopen(photo_)) {
                    complain("the X display is gone");
                    return finish(1);
                }
                if (!hold_.holdsAll()) hold_.listenOn(covers_.defaultCover());
            }
            if (covers_.takeReplaced()) {
                child_.stop();
                childGone();
            }
        }
        if (fds[2].revents || hold_.broken()) {
            handleInput(hold_.dispatch());
            if (hold_.broken()) {
                // A client killed for its grabs (the kill key of grab:break_actions): a new
                // connection takes them again; the covers were never on this one.
                if (hold_.open()) hold_.regrab();
                if (!hold_.holdsAll()) hold_.listenOn(covers_.defaultCover());
            }
            // Lost and not taken back at once: another client holds it now.
            nextRegrab_ = std::min(nextRegrab_, Clock::now() + regrabDelay());
        }
        if (fds[3].revents) handleReports();
        if (done_) break;
        tick(Clock::now());
    }
    return finish(status_);
}

void Guard::startChild() {
    restartPending_ = false;
    if (options_.pictureProgram.empty() || photo_.empty() || !covers_.defaultCover()) return;
    ChildStart how;
    how.program = options_.pictureProgram;
    how.photo = &photo_;
    how.launch.window = covers_.defaultCover();
    how.launch.protectedRun = protected_;
    how.launch.openPrompt = reopenPrompt_;
    how.launch.checkAbandoned = checkAbandoned_;
    how.launch.nextTryIn = tries_.remaining(Clock::now());
    promptOpen_ = checking_ = false;
    lastAnswer_ = Clock::now();
    if (!child_.start(how)) {
        complain("cannot start the picture program");
        childGone();
        return;
    }
    // Where the pointer is when the picture appears is the reference the moves count from, as
    // when a window opens under the pointer; no move event says so by itself.
    if (const auto at = hold_.pointerPosition())
        child_.send(Message{Message::Kind::Move, at->a, at->b});
    for (const Message& message : waitingInput_) child_.send(message);
    waitingInput_.clear();
    covers_.flush();
}

// The picture process has ended or been stopped: the covers and the grabs stay; another one
// is started, at once the first time, later after each quick failure.
void Guard::childGone() {
    if (done_) return;
    if (promptOpen_ || checking_) reopenPrompt_ = true;
    promptOpen_ = checking_ = false;
    const auto now = Clock::now();
    restartAt_ = now + restarts_.gone(now);
    restartPending_ = true;
}

// The process has ended: its last reports (an accepted password, say) are read before it is
// replaced, since they may have arrived together with its end.
void Guard::childEnded() {
    handleReports(kLastWords);
    if (done_) return;
    child_.stop();
    if (!restartPending_) childGone();
}

void Guard::handleSignals() {
    signalfd_siginfo info;
    while (read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo == SIGTERM) {
            status_ = 143;
            done_ = true;
        }
    }
    if (child_.reap()) childEnded();
}

void Guard::handleInput(const std::vector<InputEvent>& input) {
    for (const InputEvent& event : input) {
        if (!protected_ && event.kind == InputEvent::Kind::Key) {
            // Unprotected, any key ends the run, whatever the picture process is busy with:
            // nothing is asked, so the answer need not wait for its current tick.
            done_ = true;
            return;
        }
        Message message;
        message.kind =
            event.kind == InputEvent::Kind::Key ? Message::Kind::Key : Message::Kind::Move;
        message.a = event.a;
        message.b = event.b;
        if (child_.running()) {
            child_.send(message);
        } else if (waitingInput_.size() < kMaxWaitingInput) {
            // Between the covers going up and the picture process starting (or between one and
            // the next), input waits for it instead of being lost.
            waitingInput_.push_back(message);
        }
    }
}

void Guard::handleReports(std::size_t most) {
    bool eof = false;
    for (const Message& message : child_.receive(eof, most)) {
        const auto now = Clock::now();
        lastAnswer_ = now;
        switch (message.kind) {
            case Message::Kind::Ready:
                restarts_.ready(now);
                reopenPrompt_ = checkAbandoned_ = false;
                break;
            case Message::Kind::Prompt:
                promptOpen_ = message.a == 1;
                break;
            case Message::Kind::Checking:
                checking_ = message.a == 1;
                checkStarted_ = now;
                // A check counts as a try from its start: losing its process cannot take it back.
                if (checking_) tries_.checkStarted(now);
                break;
            case Message::Kind::Refused:
                tries_.refused(now, milliseconds(message.a));
                break;
            case Message::Kind::End:
                done_ = true;
                status_ = 0;
                return;
            default:
                break;  // pongs: the answer itself is what counts
        }
    }
    if (eof) {
        // Its end of the pipe is closed: it is gone or going. Make sure, and replace it.
        child_.stop();
        if (!restartPending_) childGone();
    }
}

void Guard::tick(Clock::time_point now) {
    if (now >= nextRegrab_) {
        hold_.regrab();
        if (!hold_.holdsAll()) hold_.listenOn(covers_.defaultCover());
        nextRegrab_ = now + regrabDelay();
    }
    if (now >= nextCheck_) {
        covers_.check();
        if (covers_.takeReplaced()) {
            child_.stop();
            childGone();
        }
        nextCheck_ = now + kSafetyNetEvery;
    }
    if (checking_ && now >= checkStarted_ + options_.checkTimeout) {
        // A PAM module that does not answer: the check is abandoned with its process, and the
        // prompt is offered again by the next one.
        complain("the password check did not answer in time and was abandoned");
        child_.stop();
        reopenPrompt_ = checkAbandoned_ = true;
        checking_ = promptOpen_ = false;
        childGone();
    }
    if (child_.running() && now >= nextPing()) {
        if (now - lastAnswer_ > restarts_.silenceAllowed()) {
            complain("the picture program stopped answering and is replaced");
            restarts_.silent();
            child_.stop();
            childGone();
        } else {
            child_.send({Message::Kind::Ping, ++pingSequence_, 0});
            lastPing_ = now;
        }
    }
    if (child_.reap()) childEnded();
    if (done_) return;
    if (restartPending_ && !child_.running() && now >= restartAt_) startChild();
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
