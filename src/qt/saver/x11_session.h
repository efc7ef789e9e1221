#pragma once
// What the picture process settles before Qt starts: whether there is an X server to draw on,
// and that nothing of the desktop session it does not need can hold it up.

namespace vorel::qt {

// True when Qt would pick X11 and no X server answers, a case in which Qt gives up with an
// abort instead of an error status.
bool serverNeededButMissing();

// Before the QApplication: no input method, no desktop theme plugin and no session bus for Qt.
// Each of them waits on a daemon of the session (ibus or fcitx, the theme's and the
// accessibility bridge's D-Bus calls), and one that hangs would hold the process before its
// first picture, every time it is started again. The process needs none of them: its keys come
// from the guard, decoded by its own keymap, and its panel has colours of its own.
void leaveSessionServicesOut();

}  // namespace vorel::qt
