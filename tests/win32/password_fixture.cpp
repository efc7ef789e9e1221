// A stand-in for the consumer Windows password.cpl: VerifyScreenSavePwd answers as built
// (VOREL_FIXTURE_ACCEPTS) and notes each call in password_calls.txt beside the library, so a test
// can tell a refused password from a check that never ran. Built with VOREL_FIXTURE_PROMPTS, it
// first holds the caller the way the system's prompt does: modal over the window it is given,
// with its own message loop running for a while.
#include <windows.h>

#include "fixture_note.h"

namespace {

// Long enough for a test to look at the saver early and late while the prompt is up.
constexpr ULONGLONG kPromptMs = 1500;

// Dispatches every message of this thread, the owner's timer among them, until the time is up.
// A WM_QUIT is left for the caller's loop, as a real modal loop does.
void runPromptLoop() {
    const ULONGLONG end = GetTickCount64() + kPromptMs;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

void prompt(HWND owner) {
    const bool ownerWasEnabled = owner && !EnableWindow(owner, FALSE);
    runPromptLoop();
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
}

}  // namespace

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND owner) {
    if (VOREL_FIXTURE_PROMPTS) prompt(owner);
    vorel::fixture::noteBesideSelf(L"password_calls.txt",
                                   VOREL_FIXTURE_ACCEPTS ? "accepted\n" : "refused\n");
    // A refusal with bits above the low 16: only the low word counts.
    return VOREL_FIXTURE_ACCEPTS ? 1 : 0x10000;
}
