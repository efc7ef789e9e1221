#include "guard/pacing.h"

#include <algorithm>

namespace vorel::guard {

using std::chrono::milliseconds;

void RestartPacing::ready(PacingClock::time_point now) {
    if (!readyAt_) readyAt_ = now;
}

milliseconds RestartPacing::gone(PacingClock::time_point now) {
    if (readyAt_ && now - *readyAt_ >= kHealthyAfter) quickFailures_ = 0;
    readyAt_.reset();
    // At once the first time; then twice as long after each quick failure, up to the most.
    const milliseconds delay =
        quickFailures_ == 0 ? milliseconds(0)
                            : std::min(kMaxDelay, kFirstDelay * (1 << std::min(quickFailures_, 5)));
    ++quickFailures_;
    return delay;
}

void RestartPacing::silent() {
    if (!readyAt_) startGrace_ = std::min(startGrace_ * 2, kMaxStartGrace);
}

void TryPacing::checkStarted(PacingClock::time_point now) {
    nextTry_ = std::max(nextTry_, now + std::max(lastDelay_, kLostCheckDelay));
}

void TryPacing::refused(PacingClock::time_point now, milliseconds delay) {
    lastDelay_ = std::clamp(delay, milliseconds(0), kMaxDelay);
    nextTry_ = now + lastDelay_;
}

milliseconds TryPacing::remaining(PacingClock::time_point now) const {
    if (now >= nextTry_) return milliseconds(0);
    return std::chrono::ceil<milliseconds>(nextTry_ - now);
}

}  // namespace vorel::guard
