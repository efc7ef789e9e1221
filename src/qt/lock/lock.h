#pragma once
#include <cstdint>
#include <optional>

class QWidget;

namespace vorel::qt {

// True when the user's own value of org.gnome.desktop.screensaver lock-enabled is true.
bool IsPasswordProtected();
// Asks for the user's password in a prompt over the saver window; true when PAM accepts it.
bool verifyPasswordOver(QWidget* saver);
// "/a": the password-change dialog, transient for the given X window. Exit status.
int ChangeSaverPassword(std::optional<std::int32_t> parentWindow);

}  // namespace vorel::qt
