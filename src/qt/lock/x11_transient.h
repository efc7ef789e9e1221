#pragma once
// The one X11 call of the lock part, kept apart: Xlib's macros clash with Qt's headers.
class QWidget;

namespace vorel::qt {

// Marks the (shown) top-level `dialog` as transient for the X window `parent`. False when there
// is no X display (another Qt platform) or the number cannot be a window.
bool setTransientForXWindow(QWidget* dialog, long long parent);

}  // namespace vorel::qt
