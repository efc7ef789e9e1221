// The three entry points of password protection, as the rest of the program calls them.
#include "qt/lock/lock.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "auth/pam_client.h"
#include "qt/lock/password_change_dialog.h"
#include "qt/lock/x11_transient.h"

namespace vorel::qt {

void PamPasswordLock::setMonitors(std::vector<Monitor> monitors) {
    monitors_ = std::move(monitors);
    if (prompt_) prompt_->setMonitors(monitors_);
}

void PamPasswordLock::setKeyboardState(bool capsLock, const QString& layout) {
    capsLock_ = capsLock;
    layout_ = layout;
    if (prompt_) prompt_->setKeyboardState(capsLock_, layout_);
}

void PamPasswordLock::askPassword(std::function<void(bool accepted)> answered) {
    if (prompt_) return;
    if (!saver_) {
        if (answered) answered(false);
        return;
    }
    emit promptChanged(true);
    prompt_ =
        new PasswordPrompt(saver_, auth::kPamService, auth::currentUserName(), nextTryAllowed_);
    connect(prompt_, &PasswordPrompt::checkingChanged, this, &PamPasswordLock::checkingChanged);
    connect(prompt_, &PasswordPrompt::refused, this, &PamPasswordLock::refused);
    connect(prompt_, &PasswordPrompt::passwordExpired, this, &PamPasswordLock::passwordExpired);
    connect(prompt_, &PasswordPrompt::questionAsked, this, [this] { emit asking(); });
    connect(prompt_, &PasswordPrompt::closed, this,
            [this, answered = std::move(answered)](PasswordPrompt::Outcome outcome) {
                // Closed from inside one of its own handlers: it goes once they have returned.
                prompt_->deleteLater();
                prompt_ = nullptr;
                emit promptChanged(false);
                emit promptClosed(outcome);
                if (answered) answered(outcome == PasswordPrompt::Outcome::Accepted);
            });
    if (!notice_.isEmpty()) prompt_->setNotice(std::exchange(notice_, QString()));
    if (pointer_) prompt_->setPointer(*pointer_);
    prompt_->setMonitors(monitors_);
    prompt_->setKeyboardState(capsLock_, layout_);
    prompt_->open();
}

void PamPasswordLock::openPrompt(std::chrono::milliseconds wait) {
    if (prompt_) return;
    nextTryAllowed_ = std::max(nextTryAllowed_, std::chrono::steady_clock::now() + wait);
    askPassword({});
}

void PamPasswordLock::closePrompt() {
    if (prompt_) prompt_->requestClose(PasswordPrompt::Outcome::TimedOut);
}

void PamPasswordLock::noteSlowCheck() {
    if (prompt_) prompt_->noteSlowCheck();
}

PromptClose promptCloseOf(PasswordPrompt::Outcome outcome) {
    switch (outcome) {
        case PasswordPrompt::Outcome::Cancelled:
            return PromptClose::Cancelled;
        case PasswordPrompt::Outcome::TimedOut:
            return PromptClose::TimedOut;
        case PasswordPrompt::Outcome::Refused:
            return PromptClose::Refused;
        case PasswordPrompt::Outcome::Accepted:
            return PromptClose::Accepted;
    }
    return PromptClose::Cancelled;
}

int ChangeSaverPassword(std::optional<std::int32_t> parentWindow) {
    PasswordChangeDialog dialog(auth::kPamService, auth::currentUserName());
    dialog.show();
    if (parentWindow) setTransientForXWindow(&dialog, *parentWindow);
    const auth::PamResult result = dialog.run();
    if (!dialog.wasCancelled()) dialog.showOutcomeAndWait(result);
    return result.success ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace vorel::qt
