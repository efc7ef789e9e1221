#include "saver_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "timed_steps.h"
#include "win32/window_support.h"

namespace vorel::win32::test {
namespace {

constexpr char kDesktopKey[] = "Control Panel\\Desktop";
constexpr char kProtectionValue[] = "ScreenSaveUsePassword";
constexpr const wchar_t* kFixtureAnswers[] = {L"accept", L"refuse", L"slow"};

std::wstring passwordFixtureFolder(const wchar_t* answer) {
    return executableFolder() + L"fixtures\\password_" + answer + L"\\";
}

// The fixtures note their calls beside themselves, in the build folder.
std::wstring callsFile(const wchar_t* answer) {
    return passwordFixtureFolder(answer) + L"password_calls.txt";
}

}  // namespace

HWND saverWindow() { return ownWindow(kSaverCaption); }

void pressKeyInSaver() {
    HWND saver = saverWindow();
    ASSERT_NE(saver, nullptr) << "no saver window";
    PostMessageW(saver, WM_KEYDOWN, 'A', 0);
}

void setProtection(bool on) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, kDesktopKey, &key), ERROR_SUCCESS);
    if (on) {
        RegSetValueExA(key, kProtectionValue, 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
    } else {
        RegDeleteValueA(key, kProtectionValue);
    }
    RegCloseKey(key);
}

// password.cpl is looked for beside the executable first, then in the DLL folder set here.
void usePasswordFixture(const wchar_t* answer) {
    ASSERT_TRUE(SetDllDirectoryW(passwordFixtureFolder(answer).c_str()));
}

std::string passwordFixtureCalls(const wchar_t* answer) {
    std::ifstream file(std::filesystem::path(callsFile(answer)));
    if (!file) return {};
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void resetPasswordFixtures() {
    setProtection(false);
    SetDllDirectoryW(nullptr);
    for (const wchar_t* answer : kFixtureAnswers) DeleteFileW(callsFile(answer).c_str());
}

}  // namespace vorel::win32::test
