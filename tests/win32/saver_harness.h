#pragma once
// What the tests of the saver window share: the window found by its caption, the protection
// switch in the registry, and the password.cpl stand-ins (built beside the test program, each in
// its own folder) with the calls they note.
#include <windows.h>

#include <string>

namespace vorel::win32::test {

inline constexpr wchar_t kSaverCaption[] = L"Form1";

// The saver window of this process, or null.
HWND saverWindow();

// A key reaches the saver window through its message loop, as a user's would.
void pressKeyInSaver();

// Turns the user's "password protected" switch on or off (off removes the value).
void setProtection(bool on);

// Which stand-in the saver loads when it asks for the password: L"accept", L"refuse" or L"slow".
void usePasswordFixture(const wchar_t* answer);

// What the stand-in noted, one line a call ("accepted" or "refused"); empty when never called.
std::string passwordFixtureCalls(const wchar_t* answer);

// Forgets every stand-in's calls and the DLL folder, protection off: the state a test starts in.
void resetPasswordFixtures();

}  // namespace vorel::win32::test
