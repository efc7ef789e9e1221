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
// Whether that locks, and why, in a few words for the user ("locks: user setting").
const char* describe(DesktopLockSetting setting);

// The same question asked in a short-lived child process, so that the process that holds the
// screen never runs GSettings' backends (dconf, D-Bus and their threads), and so that the
// answer is read while the screen is being photographed.
class ProtectionQuery final {
  public:
    ProtectionQuery();
    ~ProtectionQuery();
    ProtectionQuery(const ProtectionQuery&) = delete;
    ProtectionQuery& operator=(const ProtectionQuery&) = delete;

    // True when protection is on. A child that cannot be started, dies or does not answer
    // within the timeout counts as on: a lock fails closed. `failed` says so.
    bool answer(int timeoutMs, bool& failed);
    // After answer(), unless it failed: the setting the answer came from.
    DesktopLockSetting setting() const { return setting_; }

  private:
    int fd_ = -1;
    int pid_ = -1;
    bool answered_ = false;
    bool protected_ = true;
    bool failed_ = false;
    DesktopLockSetting setting_ = DesktopLockSetting::NoSchema;
};

}  // namespace vorel::guard
