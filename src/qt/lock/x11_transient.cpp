#include "qt/lock/x11_transient.h"

#include <QtGui/qguiapplication_platform.h>

#include <QGuiApplication>
#include <QWidget>

// Xlib last: it defines macros (None, Bool, Status...) that Qt's headers use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vorel::qt {

bool setTransientForXWindow(QWidget* dialog, long long parent) {
    // X resource ids are 29-bit numbers; anything else cannot name a window.
    if (!dialog || parent <= 0 || parent > 0x1FFFFFFF) return false;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return false;
    // Qt writes its own WM_TRANSIENT_FOR when it maps a dialog, so this comes after show().
    XSetTransientForHint(display, static_cast<::Window>(dialog->window()->winId()),
                         static_cast<::Window>(parent));
    XFlush(display);
    return true;
}

}  // namespace vorel::qt
