#include "qt/saver/frm_screen.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace vorel::qt {

frmScreen::frmScreen(QImage photograph, const Settings& settings, PasswordLock& lock,
                     Randomness& random)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint),
      work_(std::move(photograph)),
      settings_(settings),
      lock_(lock),
      random_(random) {
    Form_Load();
}

frmScreen::~frmScreen() = default;

void frmScreen::Form_Load() {
    setWindowTitle(QStringLiteral("Vorel Screensaver"));
    // Every pixel is painted from the work image; a cleared background would only flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::BlankCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    if (work_.format() != QImage::Format_RGB32) work_.convertTo(QImage::Format_RGB32);
    // Without a window manager a full-screen request leaves a small window: the geometry is
    // set before the window is shown, from the photograph so that high-DPI scaling cannot
    // make the window and the picture disagree.
    const QSizeF logical = work_.deviceIndependentSize();
    setGeometry(QRect(QPoint(0, 0), QSize(static_cast<int>(std::ceil(logical.width())),
                                          static_cast<int>(std::ceil(logical.height())))));

    // bits() detaches: the passes must write into this image and no other copy.
    PixelSurface surface{reinterpret_cast<std::uint32_t*>(work_.bits()), work_.width(),
                         work_.height(), static_cast<int>(work_.bytesPerLine() / 4)};
    run_ = std::make_unique<SaverRun>(settings_, surface, random_, lock_.isPasswordProtected());

    // Zero is "as fast as possible" to QTimer, and negative is invalid: both mean no ticks here.
    Timer1_.setTimerType(Qt::PreciseTimer);
    connect(&Timer1_, &QTimer::timeout, this, &frmScreen::Timer1_Timer);
    if (run_->ticks()) Timer1_.start(run_->refreshInterval());
}

void frmScreen::Timer1_Timer() { present(run_->StepLights()); }

void frmScreen::present(const std::vector<Rect>& changed) {
    if (changed.empty()) return;
    if (presenter_ && presenter_(changed)) return;
    QRegion region;
    for (const Rect& r : changed)
        if (!r.empty()) region += toLogical(r);
    if (!region.isEmpty()) update(region);
}

QRect frmScreen::toLogical(const Rect& device) const {
    const double ratio = work_.devicePixelRatio();
    if (ratio == 1.0) return QRect(device.left, device.top, device.width(), device.height());
    const int left = static_cast<int>(std::floor(device.left / ratio));
    const int top = static_cast<int>(std::floor(device.top / ratio));
    const int right = static_cast<int>(std::ceil(device.right / ratio));
    const int bottom = static_cast<int>(std::ceil(device.bottom / ratio));
    return QRect(left, top, right - left, bottom - top);
}

// PaintScreen: the work image goes onto the window one device pixel per pixel, only where asked.
void frmScreen::paintEvent(QPaintEvent* event) {
    if (pane_) return;
    QPainter painter(this);
    const double ratio = work_.devicePixelRatio();
    const QRect whole = work_.rect();
    for (const QRect& logical : event->region()) {
        const QRect source =
            QRect(QPoint(static_cast<int>(std::floor(logical.left() * ratio)),
                         static_cast<int>(std::floor(logical.top() * ratio))),
                  QPoint(static_cast<int>(std::ceil((logical.right() + 1) * ratio)) - 1,
                         static_cast<int>(std::ceil((logical.bottom() + 1) * ratio)) - 1))
                .intersected(whole);
        if (source.isEmpty()) continue;
        const QRectF target(source.left() / ratio, source.top() / ratio, source.width() / ratio,
                            source.height() / ratio);
        painter.drawImage(target, work_, source);
    }
}

// Form_KeyDown: any key, with any modifiers, asks to end. Keys typed into the password prompt
// that the prompt leaves unhandled bubble up to here; the run ignores them while it asks.
void frmScreen::keyPressEvent(QKeyEvent* event) {
    event->accept();
    act(run_->onKeyDown());
}

// picScreen_MouseMove: the core counts in device pixels, like the picture it ages.
void frmScreen::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const double ratio = work_.devicePixelRatio();
    const QPointF at = event->position() * ratio;
    act(run_->onMouseMove(at.x(), at.y()));
}

bool frmScreen::focusNextPrevChild(bool) { return false; }

bool frmScreen::event(QEvent* event) {
    if (pane_ && event->type() == QEvent::ChildPolished) {
        auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
        if (child && child != pane_ && !child->isWindow()) child->setAttribute(Qt::WA_NativeWindow);
    }
    return QWidget::event(event);
}

// A click without movement is no reason to end.
void frmScreen::mousePressEvent(QMouseEvent* event) { event->accept(); }

// Only the run's end may close the saver; a close request from elsewhere would skip the password.
void frmScreen::closeEvent(QCloseEvent* event) {
    if (run_->hasEnded())
        event->accept();
    else
        event->ignore();
}

void frmScreen::act(EndStep step) {
    switch (step) {
        case EndStep::None:
            return;
        case EndStep::AskPassword:
            // The answer comes from the event loop, after this handler has returned; the saver
            // ticks on meanwhile. The prompt is a child of this window and goes with it.
            lock_.askPassword([screen = QPointer<frmScreen>(this)](bool accepted) {
                if (screen) screen->act(screen->run_->passwordAnswered(accepted));
            });
            return;
        case EndStep::End:
            Timer1_.stop();
            emit finished();
            return;
    }
}

}  // namespace vorel::qt
