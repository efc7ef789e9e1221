#pragma once
// frmHelp: the help and about window, modal over the settings dialog.
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

namespace vorel::win32 {

// What a click on a link hands the address to: the shell's ShellExecute, or a stand-in that lets
// a test see the call without a browser opening.
using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);

// Returns when the window has been closed (Close, Esc or the close box). The window carries the
// program's icon from `instance`, as the settings dialog does.
void showHelpWindow(HINSTANCE instance, HWND owner,
                    ShellExecuteFunction shellExecute = &ShellExecuteW);

}  // namespace vorel::win32
