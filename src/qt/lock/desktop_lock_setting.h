#pragma once
// The desktop's own per-user switch for locking the screen saver, read through GSettings.

namespace vorel::qt {

enum class DesktopLockSetting {
    On,            // the user set lock-enabled to true
    Off,           // the user set lock-enabled to false
    NotSetByUser,  // only the schema's default exists
    NoSchema,      // org.gnome.desktop.screensaver is not installed (or not usable)
    NoKey,         // the schema has no boolean lock-enabled
};

// Never aborts, whatever is installed.
DesktopLockSetting readDesktopLockSetting();

}  // namespace vorel::qt
