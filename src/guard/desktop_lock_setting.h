#pragma once
// The desktop's own switch for locking the screen saver, read through GSettings once, when the
// saver starts.

namespace vorel::guard {

enum class DesktopLockSetting {
    On,            // the user set lock-enabled to true
    Off,           // the user set lock-enabled to false
    NotSetByUser,  // only the schema's or an administrator's default exists
    NoSchema,      // org.gnome.desktop.screensaver is not installed (or not usable)
    NoKey,         // the schema has no boolean lock-enabled
    MandatoryOn,   // an administrator fixed lock-enabled to true (the user cannot change it)
    MandatoryOff,  // an administrator fixed it to false
};

// Never aborts, whatever is installed.
DesktopLockSetting readDesktopLockSetting();

// Protection is on when the user switched it on or an administrator made it mandatory.
bool isProtectedBy(DesktopLockSetting setting);

}  // namespace vorel::guard
