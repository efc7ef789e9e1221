#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace vorel::qt {

// What the picture process wants to know of a prompt, and may tell it.
struct PromptHooks {
    // Called with true when a check with PAM starts and with false when it has answered.
    std::function<void(bool)> checking;
    // Shown when the prompt opens (empty: nothing).
    QString notice;
};

// Asks for the user's password in a prompt over the saver window; true when PAM accepts it.
bool verifyPasswordOver(QWidget* saver, const PromptHooks& hooks = {});
// "/a": the password-change dialog, transient for the given X window. Exit status.
int ChangeSaverPassword(std::optional<std::int32_t> parentWindow);

}  // namespace vorel::qt
