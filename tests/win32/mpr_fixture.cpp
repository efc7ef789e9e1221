// A stand-in for mpr.dll with only PwdChangePasswordA: it notes the four arguments it was given
// in pwdchange_calls.txt beside the library ("provider parent reserved data", the parent window
// and the data pointer as signed numbers) and opens no dialog.
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "fixture_note.h"

extern "C" __declspec(dllexport) DWORD WINAPI
    PwdChangePasswordA(LPCSTR provider, HWND parent, DWORD reserved, LPVOID data) {
    char line[400];
    std::snprintf(line, sizeof line, "%.300s %lld %lu %lld\n", provider ? provider : "(null)",
                  static_cast<long long>(reinterpret_cast<std::intptr_t>(parent)),
                  static_cast<unsigned long>(reserved),
                  static_cast<long long>(reinterpret_cast<std::intptr_t>(data)));
    vorel::fixture::noteBesideSelf(L"pwdchange_calls.txt", line);
    return 0;
}
