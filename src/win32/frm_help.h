#pragma once
// frmHelp: the help and about window, modal over the settings dialog.
#include <windows.h>

namespace vorel::win32 {

// Returns when the window has been closed (Close, Esc or the close box).
void showHelpWindow(HINSTANCE instance, HWND owner, HICON icon);

}  // namespace vorel::win32
