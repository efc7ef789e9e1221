// The three entry points of password protection, as the rest of the program calls them.
#include "qt/lock/lock.h"

#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "qt/lock/pam_client.h"
#include "qt/lock/password_change_dialog.h"
#include "qt/lock/password_prompt.h"
#include "qt/lock/x11_transient.h"

namespace vorel::qt {

namespace {

// Tests shorten the prompt's idle timeout with this; it can never be made longer than the default.
std::chrono::milliseconds promptIdleTimeout() {
    const char* text = std::getenv("VOREL_LOCK_PROMPT_TIMEOUT_MS");
    if (!text || !*text) return PasswordPrompt::kDefaultIdleTimeout;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (*end != '\0' || value <= 0 || value > PasswordPrompt::kDefaultIdleTimeout.count()) {
        return PasswordPrompt::kDefaultIdleTimeout;
    }
    return std::chrono::milliseconds(value);
}

}  // namespace

bool PamPasswordLock::verifyPassword() {
    if (!saver_ || promptOpen_) return false;
    promptOpen_ = true;
    emit promptChanged(true);
    QPointer<PasswordPrompt> prompt = new PasswordPrompt(saver_, kPamService, currentUserName(),
                                                         nextTryAllowed_, promptIdleTimeout());
    connect(prompt, &PasswordPrompt::checkingChanged, this, &PamPasswordLock::checkingChanged);
    connect(prompt, &PasswordPrompt::refused, this, &PamPasswordLock::refused);
    if (!notice_.isEmpty()) prompt->setNotice(std::exchange(notice_, QString()));
    const PasswordPrompt::Outcome outcome = prompt->exec();
    delete prompt.data();
    promptOpen_ = false;
    emit promptChanged(false);
    return outcome == PasswordPrompt::Outcome::Accepted;
}

int ChangeSaverPassword(std::optional<std::int32_t> parentWindow) {
    PasswordChangeDialog dialog(kPamService, currentUserName());
    dialog.show();
    if (parentWindow) setTransientForXWindow(&dialog, *parentWindow);
    const PamResult result = dialog.run();
    if (!dialog.wasCancelled()) dialog.showOutcomeAndWait(result);
    return result.success ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace vorel::qt
