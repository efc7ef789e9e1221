#pragma once
// What the window tests read off the windows under test: where controls are, which control of
// the help window is which, and whether a control's text fits in it.
#include <windows.h>

#include <map>
#include <string>

namespace vorel::win32::test {

// The control's rectangle in its parent's client coordinates.
RECT rectInParent(HWND control);

// The help window's five controls, told apart by what they are and show rather than by the
// window's own ids: txtHelp, txtAbout, txtHomepage, txtEmail, cmdClose.
std::map<HWND, std::string> helpControls(HWND help);

// Empty when every pixel of the control's text, drawn in the control's own font as the control
// draws it (a label from its corner, wrapping at its width unless it is a one-line label; a
// button on one line within its edges), lies inside the control; otherwise a sentence saying
// what overflows.
std::string textOverflow(HWND control);

}  // namespace vorel::win32::test
