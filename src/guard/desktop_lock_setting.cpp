#include "guard/desktop_lock_setting.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorel::guard {

namespace {
constexpr const char* kSchemaId = "org.gnome.desktop.screensaver";
constexpr const char* kKey = "lock-enabled";

DesktopLockSetting readKey(GSettings* settings) {
    // A key the user cannot write is the administrator's: its effective value is the rule,
    // whatever the user's own database says.
    if (!g_settings_is_writable(settings, kKey)) {
        return g_settings_get_boolean(settings, kKey) ? DesktopLockSetting::MandatoryOn
                                                      : DesktopLockSetting::MandatoryOff;
    }
    GVariant* value = g_settings_get_user_value(settings, kKey);
    if (!value) return DesktopLockSetting::NotSetByUser;
    const bool on = g_variant_get_boolean(value);
    g_variant_unref(value);
    return on ? DesktopLockSetting::On : DesktopLockSetting::Off;
}

}  // namespace

DesktopLockSetting readDesktopLockSetting() {
    // g_settings_new() aborts the process on a missing schema; looking the schema up first
    // turns every absence into an answer.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return DesktopLockSetting::NoSchema;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kSchemaId, TRUE);
    if (!schema) return DesktopLockSetting::NoSchema;

    DesktopLockSetting result = DesktopLockSetting::NoKey;
    // A relocatable schema has no path of its own, and g_settings_new_full would abort on it.
    if (!g_settings_schema_get_path(schema)) {
        result = DesktopLockSetting::NoSchema;
    } else if (g_settings_schema_has_key(schema, kKey)) {
        GSettingsSchemaKey* key = g_settings_schema_get_key(schema, kKey);
        const bool isBoolean =
            g_variant_type_equal(g_settings_schema_key_get_value_type(key), G_VARIANT_TYPE_BOOLEAN);
        g_settings_schema_key_unref(key);
        if (isBoolean) {
            GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
            result = readKey(settings);
            g_object_unref(settings);
        }
    }
    g_settings_schema_unref(schema);
    return result;
}

bool isProtectedBy(DesktopLockSetting setting) {
    return setting == DesktopLockSetting::On || setting == DesktopLockSetting::MandatoryOn;
}

const char* describe(DesktopLockSetting setting) {
    switch (setting) {
        case DesktopLockSetting::On:
            return "locks: user setting";
        case DesktopLockSetting::Off:
            return "does not lock: lock-enabled is false in the user's setting";
        case DesktopLockSetting::NotSetByUser:
            return "does not lock: lock-enabled not set by the user";
        case DesktopLockSetting::NoSchema:
            return "does not lock: the org.gnome.desktop.screensaver schema is not installed";
        case DesktopLockSetting::NoKey:
            return "does not lock: the schema has no lock-enabled switch";
        case DesktopLockSetting::MandatoryOn:
            return "locks: administrator setting";
        case DesktopLockSetting::MandatoryOff:
            return "does not lock: administrator setting";
    }
    return "locks: the setting could not be read";
}

namespace {

// The setting crosses the pipe as one letter, so that whoever asks learns why, not only whether.
constexpr char kFirstSettingLetter = 'a';
constexpr int kSettingCount = static_cast<int>(DesktopLockSetting::MandatoryOff) + 1;

}  // namespace

ProtectionQuery::ProtectionQuery() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        // Reading needs no bus; without a session bus GIO would try to start one first.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", 1);
        const char answer =
            static_cast<char>(kFirstSettingLetter + static_cast<int>(readDesktopLockSetting()));
        const ssize_t written = write(ends[1], &answer, 1);
        _exit(written == 1 ? 0 : 1);
    }
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return;
    }
    fd_ = ends[0];
    pid_ = pid;
}

ProtectionQuery::~ProtectionQuery() {
    if (fd_ >= 0) close(fd_);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool ProtectionQuery::answer(int timeoutMs, bool& failed) {
    if (!answered_) {
        answered_ = true;
        char answer = 0;
        pollfd wait = {fd_, POLLIN, 0};
        const bool ready = fd_ >= 0 && poll(&wait, 1, timeoutMs) == 1;
        if (ready && read(fd_, &answer, 1) == 1 && answer >= kFirstSettingLetter &&
            answer < kFirstSettingLetter + kSettingCount) {
            setting_ = static_cast<DesktopLockSetting>(answer - kFirstSettingLetter);
            protected_ = isProtectedBy(setting_);
        } else {
            protected_ = true;
            failed_ = true;
            if (pid_ > 0) kill(pid_, SIGKILL);
        }
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
        close(fd_);
        fd_ = -1;
    }
    failed = failed_;
    return protected_;
}

}  // namespace vorel::guard
