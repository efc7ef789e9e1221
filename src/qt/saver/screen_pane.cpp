#include "qt/saver/screen_pane.h"

#include <QPaintEvent>
#include <cmath>

namespace vorel::qt {

ScreenPane::ScreenPane(QWidget& screen, double devicePixelRatio, Draw draw)
    : QWidget(&screen), ratio_(devicePixelRatio), draw_(std::move(draw)) {
    // Painted on the screen by draw_ alone: no painter, no background, nothing of Qt's buffer.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // The guard's input goes to the screen itself; the pane neither takes the focus nor the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(screen.rect());
    lower();
    show();
}

void ScreenPane::paintEvent(QPaintEvent* event) {
    std::vector<Rect> device;
    for (const QRect& logical : event->region()) {
        device.push_back(Rect{static_cast<int>(std::floor(logical.left() * ratio_)),
                              static_cast<int>(std::floor(logical.top() * ratio_)),
                              static_cast<int>(std::ceil((logical.right() + 1) * ratio_)),
                              static_cast<int>(std::ceil((logical.bottom() + 1) * ratio_))});
    }
    if (!device.empty()) draw_(device);
}

}  // namespace vorel::qt
