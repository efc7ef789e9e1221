#pragma once
// For the stand-in system libraries: each notes its calls in a text file beside itself, where the
// test that copied it there can read them.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace vorel::fixture {

// Appends `line` to the file `name` in the folder of the library this is compiled into.
inline void noteBesideSelf(const wchar_t* name, const char* line) {
    HMODULE self = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&noteBesideSelf), &self);
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    wchar_t* slash = wcsrchr(path, L'\\');
    if (!slash || (slash + 1 - path) + wcslen(name) >= MAX_PATH) return;
    wcscpy(slash + 1, name);
    if (FILE* file = _wfopen(path, L"a")) {
        std::fputs(line, file);
        std::fclose(file);
    }
}

}  // namespace vorel::fixture
