// A stand-in for the consumer Windows password.cpl: VerifyScreenSavePwd answers as built
// (VOREL_FIXTURE_ACCEPTS) and notes each call in password_calls.txt beside the library, so a test
// can tell a refused password from a check that never ran.
#include <windows.h>

#include "fixture_note.h"

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND) {
    vorel::fixture::noteBesideSelf(L"password_calls.txt",
                                   VOREL_FIXTURE_ACCEPTS ? "accepted\n" : "refused\n");
    // A refusal with bits above the low 16: only the low word counts.
    return VOREL_FIXTURE_ACCEPTS ? 1 : 0x10000;
}
