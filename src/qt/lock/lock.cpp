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

bool gPromptOpen = false;

}  // namespace

bool verifyPasswordOver(QWidget* saver, const PromptHooks& hooks) {
    // A second ending request while the prompt is up (a move, a key that slipped past it) is
    // not a second prompt: it is simply not an unlock.
    if (!saver || gPromptOpen) return false;
    gPromptOpen = true;
    QPointer<PasswordPrompt> prompt =
        new PasswordPrompt(saver, kPamService, currentUserName(), promptIdleTimeout());
    if (hooks.checking) QObject::connect(prompt, &PasswordPrompt::checkingChanged, hooks.checking);
    if (!hooks.notice.isEmpty()) prompt->setNotice(hooks.notice);
    const PasswordPrompt::Outcome outcome = prompt->exec();
    delete prompt.data();
    gPromptOpen = false;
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
