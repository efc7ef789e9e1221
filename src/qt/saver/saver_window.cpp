#include "saver/saver_window.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "engine/randomness.h"
#include "saver/frm_screen.h"
#include "saver/x11_session.h"

namespace vorel::qt {

namespace {

using namespace std::chrono_literals;

// Long enough for a menu or a drag in another program to let go, short enough not to be noticed.
constexpr auto kGrabBudget = 1000ms;
// How often the window checks that nothing has been mapped above it.
constexpr int kRaiseCheckMs = 250;

void complain(const QString& text) {
    std::fprintf(stderr, "vorel-screensaver: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The whole screen as device pixels, tagged with the ratio Qt scales the window by.
QImage photograph(X11Session* x11) {
    QImage picture;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (x11) {
        picture = x11->captureRoot();
    } else if (screen) {
        picture = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    }
    if (!picture.isNull() && screen) picture.setDevicePixelRatio(screen->devicePixelRatio());
    return picture;
}

}  // namespace

int runSaverRun(const Settings& settings, const SaverLock& lock) {
    std::unique_ptr<X11Session> x11 = X11Session::open();

    // The photograph comes first: no window of the saver may be in it.
    QImage picture = photograph(x11.get());
    if (picture.isNull()) {
        complain(QStringLiteral("cannot take a picture of the screen"));
        return 1;
    }

    // Input is taken before anything is shown: a lock that cannot hold the keyboard and the
    // pointer is never put on the screen.
    const bool locking = lock.isPasswordProtected();
    bool grabbed = false;
    if (x11) {
        const GrabOutcome outcome = x11->grabInput(0, kGrabBudget);
        grabbed = outcome.complete();
        if (!grabbed) complain(outcome.problem);
    } else {
        complain(QStringLiteral("not running on X11: keyboard and pointer are not grabbed"));
    }
    if (!grabbed && locking) {
        complain(QStringLiteral("password protection is on, so the saver does not start"));
        return 3;
    }

    SystemClock clock;
    ClockSeededRandom random(clock);
    frmScreen screen(std::move(picture), settings, lock, random);
    screen.show();
    screen.raise();
    screen.activateWindow();
    screen.setFocus(Qt::OtherFocusReason);

    if (x11 && grabbed) {
        // Same client, so this only moves the grabs from the root onto the saver window, which
        // then receives every key and move.
        const GrabOutcome moved = x11->grabInput(screen.winId(), kGrabBudget);
        if (!moved.complete()) complain(moved.problem);
    }

    QTimer raiseCheck;
    if (x11) {
        QObject::connect(&raiseCheck, &QTimer::timeout, &screen,
                         [&] { x11->raiseIfCovered(screen.winId()); });
        raiseCheck.start(kRaiseCheckMs);
    }

    QEventLoop loop;
    QObject::connect(&screen, &frmScreen::finished, &loop, &QEventLoop::quit);
    loop.exec();

    raiseCheck.stop();
    screen.hide();
    if (x11) {
        x11->releaseInput();
        x11->flush();
    }
    return 0;
}

}  // namespace vorel::qt
