#include "win32/password.h"

#include <algorithm>
#include <cstdio>

namespace vorel::win32 {

std::string ReadRegistryString(HKEY hKey, const char* subKey, const char* valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyA(hKey, subKey, &key) != ERROR_SUCCESS) return kNotFound;

    std::string buffer(2048, ' ');
    DWORD length = 2048;
    DWORD type = 0;
    const LONG status = RegQueryValueExA(key, valueName, nullptr, &type,
                                         reinterpret_cast<BYTE*>(buffer.data()), &length);
    std::string result = kNotFound;
    if (status == ERROR_SUCCESS) {
        bool failed = false;
        if (type == REG_DWORD) {
            const auto byte = [&](int i) { return static_cast<unsigned char>(buffer[i]); };
            // The highest byte times 2^24 leaves the signed 32-bit range from 128 on: such a
            // number cannot be read at all.
            if (byte(3) >= 128) {
                failed = true;
            } else {
                const long n = byte(3) * 16777216L + (byte(0) + byte(1) * 256L + byte(2) * 65536L);
                char digits[16];
                std::snprintf(digits, sizeof digits, "%03ld", n);
                buffer = digits;
            }
        }
        if (!failed) {
            // The value's length counts a string's terminating zero; a number keeps only three
            // characters of its digits. An empty value leaves the buffer's blanks as they were.
            result = length == 0
                         ? buffer
                         : buffer.substr(0, std::min<std::size_t>(length - 1, buffer.size()));
        }
    }
    RegCloseKey(key);
    return result;
}

bool IsPasswordProtected() {
    return ReadRegistryString(HKEY_CURRENT_USER, "Control Panel\\Desktop",
                              "ScreenSaveUsePassword") == "1";
}

PasswordCheck VerifyScreenSavePwd(HWND window) {
    // password.cpl exists only on the consumer line of Windows; elsewhere the system's own secure
    // screen saver does the locking and this check has nothing to add.
    HMODULE library = LoadLibraryA("password.cpl");
    if (!library) return PasswordCheck::NoChecker;
    using VerifyFunction = BOOL(WINAPI*)(HWND);
    auto verify = reinterpret_cast<VerifyFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, "VerifyScreenSavePwd")));
    PasswordCheck check = PasswordCheck::NoChecker;
    if (verify) {
        const BOOL result = verify(window);
        check = (static_cast<DWORD>(result) & 0xFFFF) == 0 ? PasswordCheck::Refused
                                                           : PasswordCheck::Accepted;
    }
    FreeLibrary(library);
    return check;
}

bool ChangeSaverPassword(std::optional<std::int32_t> parentWindow) {
    HMODULE library = LoadLibraryA("mpr.dll");
    if (!library) return false;
    using ChangeFunction = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, LPVOID);
    auto change = reinterpret_cast<ChangeFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, "PwdChangePasswordA")));
    if (change) {
        // A window number is a 32-bit value; handles widen with their sign on 64-bit Windows.
        HWND parent =
            parentWindow ? reinterpret_cast<HWND>(static_cast<INT_PTR>(*parentWindow)) : nullptr;
        change("SCRSAVE", parent, 0, nullptr);
    }
    FreeLibrary(library);
    return change != nullptr;
}

void SetTaskKeysEnabled(bool enabled) {
    UINT previous = 0;
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, enabled ? 0 : 1, &previous, 0);
}

}  // namespace vorel::win32
