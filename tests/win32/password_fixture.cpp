// A stand-in for the consumer Windows password.cpl: VerifyScreenSavePwd answers as built
// (VOREL_FIXTURE_ACCEPTS) and notes each call in password_calls.txt beside the library, so a test
// can tell a refused password from a check that never ran.
#include <windows.h>

#include <cstdio>

namespace {

HMODULE self() {
    HMODULE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&self), &module);
    return module;
}

void noteCall() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(self(), path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    wchar_t* slash = wcsrchr(path, L'\\');
    if (!slash || (slash - path) + 20 >= MAX_PATH) return;
    wcscpy(slash + 1, L"password_calls.txt");
    if (FILE* file = _wfopen(path, L"a")) {
        std::fputs(VOREL_FIXTURE_ACCEPTS ? "accepted\n" : "refused\n", file);
        std::fclose(file);
    }
}

}  // namespace

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND) {
    noteCall();
    // A refusal with bits above the low 16: only the low word counts.
    return VOREL_FIXTURE_ACCEPTS ? 1 : 0x10000;
}
