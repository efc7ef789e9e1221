#pragma once
// The user's screen-saver password switch, the system's password check and the password-change
// request; and the flag that tells the system a screen saver is running.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vorel::win32 {

inline constexpr char kNotFound[] = "Not Found";

// The value's text: a string value without its terminating zero; a 32-bit number as at least three
// decimal digits cut to three characters; "Not Found" when the key or value cannot be read.
std::string ReadRegistryString(HKEY hKey, const char* subKey, const char* valueName);

// On exactly when HKCU\Control Panel\Desktop\ScreenSaveUsePassword is the text "1"; a number
// value never switches it on.
bool IsPasswordProtected();

// What password.cpl's VerifyScreenSavePwd said about the password asked for over `window`.
enum class PasswordCheck { Accepted, Refused, NoChecker };
PasswordCheck VerifyScreenSavePwd(HWND window);

// "/a": the system's change-password dialog for the parent window. Without PwdChangePasswordA in
// mpr.dll it does nothing. Returns true when the call was made.
bool ChangeSaverPassword(std::optional<std::int32_t> parentWindow);

// False while the saver runs (the system is told one is running), true at its real end.
void SetTaskKeysEnabled(bool enabled);

}  // namespace vorel::win32
