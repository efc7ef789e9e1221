#include "saver/lock_session.h"

#include <algorithm>

namespace vorel {

using std::chrono::milliseconds;

LockSession::LockSession(bool protectedRun, LockTiming timing)
    : protected_(protectedRun), timing_(timing), startGrace_(timing.startGrace) {}

LockActions LockSession::start(LockTime now) {
    if (phase_ == Phase::Ended || picture_ != Picture::Down) return {};
    picture_ = Picture::Starting;
    lastHeard_ = now;
    lastPing_.reset();
    restartAt_.reset();
    return {{LockActionKind::StartPicture}};
}

LockActions LockSession::key(LockTime now) {
    switch (phase_) {
        case Phase::Ended:
            return {};
        case Phase::Saver:
            return askToEnd(now);
        case Phase::Prompt:
            // A key is the user at work: the prompt stays, however long PAM took before.
            if (idleUntil_) idleUntil_ = now + timing_.promptIdle;
            return {{LockActionKind::ForwardKey}};
    }
    return {};
}

LockActions LockSession::pointerMoved(LockTime now, double x, double y) {
    // Moves under an open prompt never count towards the sixth.
    if (phase_ != Phase::Saver) return {};
    return moves_.moved(x, y) ? askToEnd(now) : LockActions{};
}

LockActions LockSession::terminate(LockTime) {
    if (phase_ == Phase::Ended) return {};
    return end(LockEnd::Terminated);
}

LockActions LockSession::askToEnd(LockTime now) {
    return protected_ ? openPrompt(now) : end(LockEnd::ByUser);
}

LockActions LockSession::openPrompt(LockTime now) {
    phase_ = Phase::Prompt;
    pam_ = Pam::Idle;
    changing_ = closing_ = promptShown_ = false;
    idleUntil_.reset();
    slowCheckAt_.reset();
    // Without a picture the prompt is opened on the next one, as soon as it is started.
    if (picture_ == Picture::Down) return {};
    LockAction open{LockActionKind::OpenPrompt, retryWait(now), pendingNotice_};
    pendingNotice_ = PromptNotice::None;
    return {open};
}

LockActions LockSession::end(LockEnd why) {
    phase_ = Phase::Ended;
    endedBy_ = why;
    return {{LockActionKind::End}};
}

void LockSession::promptGone() {
    phase_ = Phase::Saver;
    pam_ = Pam::Idle;
    changing_ = closing_ = promptShown_ = false;
    idleUntil_.reset();
    slowCheckAt_.reset();
}

LockActions LockSession::pictureReady(LockTime now) {
    if (picture_ == Picture::Down) return {};
    pictureHeard(now);
    picture_ = Picture::Ready;
    if (!readyAt_) readyAt_ = now;
    return {};
}

void LockSession::pictureHeard(LockTime now) {
    if (picture_ != Picture::Down) lastHeard_ = now;
}

LockActions LockSession::pictureGone(LockTime now) {
    if (phase_ == Phase::Ended || picture_ == Picture::Down) return {};
    picture_ = Picture::Down;
    lastPing_.reset();
    if (phase_ == Phase::Prompt) {
        const bool checking = pam_ == Pam::Working;
        const bool closing = closing_;
        promptGone();
        // A check it ran is lost, and counts as a try from its start, answered or not: the
        // session cannot know how far PAM got, and losing the picture must never be a way to go
        // faster. The prompt comes back on the next one, unless it was being closed anyway.
        if (checking) countCheckAsTry(*workingSince_);
        if (!closing) {
            phase_ = Phase::Prompt;
            if (checking) pendingNotice_ = PromptNotice::CheckLost;
        }
    }
    restartAt_ = now + restartDelay(now);
    return {};
}

milliseconds LockSession::restartDelay(LockTime now) {
    if (readyAt_ && now - *readyAt_ >= timing_.healthyAfter) quickFailures_ = 0;
    readyAt_.reset();
    // At once the first time; then twice as long after each quick failure, up to the most.
    const milliseconds delay =
        quickFailures_ == 0
            ? milliseconds(0)
            : std::min(timing_.maxRestartDelay,
                       timing_.firstRestartDelay * (1 << std::min(quickFailures_, 5)));
    ++quickFailures_;
    return delay;
}

milliseconds LockSession::silenceAllowed() const {
    return picture_ == Picture::Starting ? startGrace_ : timing_.silenceLimit;
}

LockActions LockSession::promptOpened(LockTime now) {
    // A prompt nobody asked for (or one already told to close) goes again.
    if (phase_ != Phase::Prompt || closing_) {
        if (phase_ == Phase::Ended) return {};
        return {{LockActionKind::ClosePrompt}};
    }
    promptShown_ = true;
    if (pam_ != Pam::Working) idleUntil_ = now + timing_.promptIdle;
    return {};
}

LockActions LockSession::promptClosed(LockTime now, PromptClose how) {
    if (phase_ != Phase::Prompt) return {};
    // A prompt closes after a refusal only once it has held the fail delay out on its own clock;
    // the refusal reached the session a little later, and what it would add is no delay of PAM's.
    if (how == PromptClose::Refused) nextTry_ = std::min(nextTry_, now);
    // Any other way out: a check that ran was counted when it started.
    promptGone();
    return {};
}

LockActions LockSession::checkStarted(LockTime now) {
    if (phase_ != Phase::Prompt) return {};
    // An answer has gone to PAM: a try from now on, whatever becomes of the prompt.
    if (pam_ == Pam::Asking) countCheckAsTry(now);
    pam_ = Pam::Working;
    workingSince_ = now;
    idleUntil_.reset();
    slowCheckAt_ = now + timing_.slowCheckNotice;
    return {};
}

LockActions LockSession::pamAsked(LockTime now) {
    if (phase_ != Phase::Prompt) return {};
    pam_ = Pam::Asking;
    slowCheckAt_.reset();
    if (promptShown_) idleUntil_ = now + timing_.promptIdle;
    return {};
}

LockActions LockSession::pamAnswered(LockTime now, PamAnswer answer, milliseconds failDelay) {
    if (phase_ == Phase::Ended) return {};
    switch (answer) {
        case PamAnswer::Accepted:
            if (phase_ != Phase::Prompt) return {};
            return end(LockEnd::ByUser);
        case PamAnswer::Refused:
            // Kept whatever the prompt does next: a new picture starts with what is left.
            lastDelay_ = std::clamp(std::max(failDelay, timing_.leastRetryDelay), milliseconds(0),
                                    timing_.maxRetryDelay);
            nextTry_ = now + lastDelay_;
            if (phase_ == Phase::Prompt) {
                pam_ = Pam::Idle;
                changing_ = false;
                slowCheckAt_.reset();
                // The prompt shows the refusal for the fail delay and closes by itself: an idle
                // close now would cut the delay short on its side and leave the rest to the next.
                idleUntil_.reset();
            }
            return {};
        case PamAnswer::Expired:
            if (phase_ == Phase::Prompt) changing_ = true;
            return {};
    }
    return {};
}

void LockSession::countCheckAsTry(LockTime now) {
    nextTry_ = std::max(nextTry_, now + std::max(lastDelay_, timing_.lostCheckDelay));
}

milliseconds LockSession::retryWait(LockTime now) const {
    if (now >= nextTry_) return milliseconds(0);
    return std::chrono::ceil<milliseconds>(nextTry_ - now);
}

LockActions LockSession::tick(LockTime now) {
    LockActions actions;
    if (phase_ == Phase::Ended) return actions;
    if (picture_ != Picture::Down) {
        if (now - lastHeard_ > silenceAllowed()) {
            // A start that ran out of its grace: the machine is slower than the grace allowed.
            if (picture_ == Picture::Starting)
                startGrace_ = std::min(startGrace_ * 2, timing_.maxStartGrace);
            actions.push_back({LockActionKind::StopPicture});
            pictureGone(now);
        } else if (now >= std::max(lastHeard_, lastPing_.value_or(lastHeard_)) +
                              timing_.pingAfterSilence) {
            actions.push_back({LockActionKind::PingPicture});
            lastPing_ = now;
        }
    }
    if (picture_ == Picture::Down && restartAt_ && now >= *restartAt_) {
        for (const LockAction& action : start(now)) actions.push_back(action);
        if (phase_ == Phase::Prompt)
            for (const LockAction& action : openPrompt(now)) actions.push_back(action);
    }
    if (idleUntil_ && now >= *idleUntil_) {
        idleUntil_.reset();
        closing_ = true;
        actions.push_back({LockActionKind::ClosePrompt});
    }
    if (slowCheckAt_ && now >= *slowCheckAt_) {
        slowCheckAt_.reset();
        actions.push_back({LockActionKind::NoteSlowCheck});
    }
    return actions;
}

std::optional<LockTime> LockSession::nextDeadline() const {
    if (phase_ == Phase::Ended) return std::nullopt;
    std::optional<LockTime> next;
    auto consider = [&next](std::optional<LockTime> at) {
        if (at && (!next || *at < *next)) next = at;
    };
    if (picture_ != Picture::Down) {
        consider(std::max(lastHeard_, lastPing_.value_or(lastHeard_)) + timing_.pingAfterSilence);
        consider(lastHeard_ + silenceAllowed() + milliseconds(1));
    } else {
        consider(restartAt_);
    }
    consider(idleUntil_);
    consider(slowCheckAt_);
    return next;
}

}  // namespace vorel
