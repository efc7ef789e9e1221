#pragma once
// What the guard keeps across picture processes, so that replacing one can never be used to go
// faster: how soon a lost process is started again, and how soon a password may be checked.
#include <chrono>
#include <optional>

#include "contract/picture_contract.h"

namespace vorel::guard {

using PacingClock = std::chrono::steady_clock;

// A picture process that keeps dying is started again ever more slowly. It counts as healthy
// only once it has lived a while after saying it is ready: one that dies right after its first
// turn would otherwise be started again at once, forever.
//
// How long a process may say nothing is paced here too. Once ready, it answers within a turn of
// its event loop, so a short silence means it hangs. Until then it cannot answer at all (Qt
// starts, the fonts are read, the photograph is loaded), and on a loaded machine that takes
// longer than any short limit: it gets a grace period, and each start that runs out of it gives
// the next one twice as long, so that a slow machine is never caught in a loop of starts.
class RestartPacing final {
  public:
    static constexpr std::chrono::milliseconds kHealthyAfter{3000};
    static constexpr std::chrono::milliseconds kFirstDelay{250};
    static constexpr std::chrono::milliseconds kMaxDelay{5000};
    static constexpr std::chrono::milliseconds kSilenceLimit{10000};
    static constexpr std::chrono::milliseconds kStartGrace{30000};
    static constexpr std::chrono::milliseconds kMaxStartGrace{120000};

    // The process said it is ready; later reports of the same process change nothing.
    void ready(PacingClock::time_point now);
    // The process is gone: how long to wait before the next one is started.
    std::chrono::milliseconds gone(PacingClock::time_point now);
    // How long the current process may say nothing before it is replaced.
    std::chrono::milliseconds silenceAllowed() const {
        return readyAt_ ? kSilenceLimit : startGrace_;
    }
    // The current process is replaced for its silence (gone() follows).
    void silent();

  private:
    std::optional<PacingClock::time_point> readyAt_;
    int quickFailures_ = 0;
    std::chrono::milliseconds startGrace_ = kStartGrace;
};

// PAM's fail delay, kept by the guard: each refusal says how long the next check must wait, and
// each process is started with what is left of that wait.
class TryPacing final {
  public:
    // A check whose process is lost before it answers counts as refused, with the last delay a
    // refusal asked for and at least this (what Debian's login asks of pam_faildelay).
    static constexpr std::chrono::milliseconds kLostCheckDelay{3000};
    static constexpr std::chrono::milliseconds kMaxDelay{contract::kMaxTryDelayMs};

    // A check has started: until its refusal is reported it counts as refused from this moment.
    void checkStarted(PacingClock::time_point now);
    // Refused: no check before now + delay.
    void refused(PacingClock::time_point now, std::chrono::milliseconds delay);
    // How long a process started now must still refuse to check.
    std::chrono::milliseconds remaining(PacingClock::time_point now) const;

  private:
    PacingClock::time_point nextTry_{};
    std::chrono::milliseconds lastDelay_{0};
};

}  // namespace vorel::guard
