#include "qt/saver/picture_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/randomness.h"
#include "qt/lock/lock.h"
#include "qt/saver/frm_screen.h"
#include "qt/saver/key_translator.h"
#include "qt/saver/monitor_watch.h"
#include "qt/saver/screen_pane.h"
#include "x11/shm_surface.h"

namespace vorel::qt {

namespace {

using contract::complain;
using contract::kInputFd;
using contract::kPhotographFd;
using contract::kReportFd;
using contract::Message;

// The X server's input never reaches this process's widgets: the guard holds the grabs, so
// whatever arrives here was sent by some client with XSendEvent, or is a crossing or focus
// event that means nothing to a window that only draws.
class RefuseXInput final : public QAbstractNativeEventFilter {
  public:
    RefuseXInput(xcb_connection_t* c, KeyTranslator& keys) : keys_(keys) {
        constexpr std::string_view name = "XInputExtension";
        xcb_query_extension_reply_t* reply =
            xcb_query_extension_reply(c, xcb_query_extension(c, name.size(), name.data()), nullptr);
        if (reply) {
            if (reply->present) xinputOpcode_ = reply->major_opcode;
            std::free(reply);
        }
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // Qt reads the new keymap for itself too, so the event is not taken away from it.
        if (keys_.handleXEvent(event)) return false;
        switch (event->response_type & 0x7F) {
            case XCB_KEY_PRESS:
            case XCB_KEY_RELEASE:
            case XCB_BUTTON_PRESS:
            case XCB_BUTTON_RELEASE:
            case XCB_MOTION_NOTIFY:
            case XCB_ENTER_NOTIFY:
            case XCB_LEAVE_NOTIFY:
                return true;
            case XCB_GE_GENERIC:
                return xinputOpcode_ != 0 &&
                       reinterpret_cast<const xcb_ge_generic_event_t*>(event)->extension ==
                           xinputOpcode_;
            default:
                return false;
        }
    }

  private:
    KeyTranslator& keys_;
    std::uint8_t xinputOpcode_ = 0;
};

void report(const Message& message) {
    const std::string line = contract::encode(message);
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t n = write(kReportFd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // The guard is gone: nothing this process shows means anything any more.
        if (n <= 0) _exit(0);
        done += static_cast<std::size_t>(n);
    }
}

// The photograph the guard took, read once from its shared memory straight into the work image,
// a band of rows at a time: mapping it whole would hold a second full-size copy while loading.
bool receivePhotograph(const contract::Launch& launch, QImage& into) {
    const std::size_t rowBytes = static_cast<std::size_t>(launch.width) * 4;
    struct stat info {};
    if (into.isNull() || fstat(kPhotographFd, &info) != 0 ||
        static_cast<std::size_t>(info.st_size) < rowBytes * static_cast<std::size_t>(launch.height))
        return false;
    bool whole = true;
    for (int y = 0; y < launch.height && whole; ++y) {
        auto* to = reinterpret_cast<std::uint32_t*>(into.scanLine(y));
        auto* bytes = reinterpret_cast<char*>(to);
        const off_t at = static_cast<off_t>(rowBytes) * y;
        for (std::size_t done = 0; done < rowBytes && whole;) {
            const ssize_t n =
                pread(kPhotographFd, bytes + done, rowBytes - done, at + static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            whole = n > 0;
            if (whole) done += static_cast<std::size_t>(n);
        }
        for (int x = 0; x < launch.width; ++x) to[x] |= 0xFF000000u;
    }
    close(kPhotographFd);
    return whole;
}

std::uint8_t depthOf(xcb_connection_t* c, xcb_window_t window) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const std::uint8_t depth = geometry ? geometry->depth : 0;
    std::free(geometry);
    return depth;
}

}  // namespace

void keepGuardDescriptorsFromPrograms() {
    for (int fd : {kInputFd, kReportFd, kPhotographFd}) {
        const int flags = fcntl(fd, F_GETFD);
        if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

int runPictureProcess(const contract::Launch& launch, const Settings& settings) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        complain("the picture process needs X11");
        return 1;
    }
    auto* connection = x11->connection();
    // Qt has set LC_CTYPE from the environment (a UTF-8 one): the compose table of the user's
    // locale, as their desktop programs use it.
    const char* locale = std::setlocale(LC_CTYPE, nullptr);
    KeyTranslator keys(connection, locale ? locale : "C");
    if (!keys.hasKeymap()) complain("no keyboard map: keys cannot be typed into the prompt");
    RefuseXInput refuse(connection, keys);
    qApp->installNativeEventFilter(&refuse);

    // The work image lives where the X server reads it, when the server can share memory.
    x11::ShmSurface shared;
    QImage picture = shared.create(connection, launch.width, launch.height)
                         ? QImage(reinterpret_cast<uchar*>(shared.pixels()), launch.width,
                                  launch.height, shared.strideBytes(), QImage::Format_RGB32)
                         : QImage(launch.width, launch.height, QImage::Format_RGB32);
    if (!receivePhotograph(launch, picture)) {
        complain("cannot read the picture of the screen from the guard");
        return 1;
    }
    if (QScreen* screen = QGuiApplication::primaryScreen())
        picture.setDevicePixelRatio(screen->devicePixelRatio());

    PamPasswordLock lock(launch.protectedRun);
    // A restart does not shorten PAM's fail delay: the guard keeps it and says what is left.
    if (launch.nextTryIn.count() > 0)
        lock.setNextTryAllowed(std::chrono::steady_clock::now() + launch.nextTryIn);
    if (launch.checkAbandoned)
        lock.setNotice(QObject::tr(
            "The last password check took too long and was given up. Please try again."));
    // The guard keeps the run alive while a prompt is up or a check runs, and knows to bring the
    // prompt back if this process is lost.
    QObject::connect(&lock, &PamPasswordLock::promptChanged, qApp, [&keys](bool open) {
        // A dead key pressed before a prompt closed (Esc, the idle timeout) must not change the
        // first letter typed into the next one.
        keys.resetCompose();
        report({Message::Kind::Prompt, open ? 1 : 0, 0});
    });
    QObject::connect(&lock, &PamPasswordLock::checkingChanged, qApp, [](bool checking) {
        report({Message::Kind::Checking, checking ? 1 : 0, 0});
    });
    QObject::connect(&lock, &PamPasswordLock::refused, qApp, [](std::chrono::milliseconds delay) {
        report({Message::Kind::Refused, delay.count(), 0});
    });

    SystemClock clock;
    ClockSeededRandom random(clock);
    frmScreen screen(std::move(picture), settings, lock, random);
    lock.setSaverWindow(&screen);
    // What the prompt shows and where it opens follow the server.
    keys.onKeyboardStateChanged(
        [&lock](const KeyboardState& now) { lock.setKeyboardState(now.capsLock, now.layout); });
    MonitorWatch monitors(connection, launch.window, screen.workImage().devicePixelRatio(),
                          [&lock](std::vector<Monitor> now) { lock.setMonitors(std::move(now)); });
    qApp->installNativeEventFilter(&monitors);
    // Drawn inside the guard's cover window, never as a window of its own.
    screen.setAttribute(Qt::WA_NativeWindow);
    screen.winId();
    QWindow* cover = QWindow::fromWinId(launch.window);
    if (!cover || !screen.windowHandle()) {
        complain("cannot draw into the guard's window");
        return 1;
    }
    screen.windowHandle()->setParent(cover);
    screen.move(0, 0);
    screen.show();
    // The keyboard belongs to the guard, so the X server never gives this window the focus;
    // active in Qt's eyes, it shows the prompt's caret where typing goes.
    QApplication::setActiveWindow(&screen);
    screen.setFocus(Qt::OtherFocusReason);
    // Ticks go to the server straight from the shared work image, through a pane of its own over
    // the window, unless the pane sits on a visual the memory does not match (then Qt paints, as
    // without shared memory).
    std::unique_ptr<ScreenPane> pane;
    // Set once the pane's window is known to match the memory; until then it draws nothing.
    xcb_window_t paneWindow = 0;
    std::uint8_t depth = 0;
    auto draw = [&shared, &paneWindow, &depth](const std::vector<Rect>& changed) {
        if (paneWindow) shared.present(paneWindow, depth, changed);
    };
    if (shared.pixels() &&
        screen.workImage().constBits() == reinterpret_cast<const uchar*>(shared.pixels())) {
        pane = std::make_unique<ScreenPane>(screen, screen.workImage().devicePixelRatio(), draw);
        const auto window = static_cast<xcb_window_t>(pane->winId());
        depth = depthOf(connection, window);
        if (depth == 24 || depth == 32) {
            paneWindow = window;
            screen.setPane(pane.get());
            screen.setPresenter([draw](const std::vector<Rect>& changed) {
                draw(changed);
                return true;
            });
            pane->update();
        } else {
            pane.reset();
        }
    }
    QObject::connect(&screen, &frmScreen::finished, qApp, [] {
        report({Message::Kind::End, 0, 0});
        // The guard tears the screen down now; nothing here needs freeing first.
        _exit(0);
    });

    auto deliver = [&screen](QEvent* event) {
        QWidget* target = screen.focusWidget();
        if (!target || !target->isVisible()) target = &screen;
        QApplication::sendEvent(target, event);
    };

    contract::LineReader reader;
    QSocketNotifier input(kInputFd, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, qApp, [&] {
        char buffer[1024];
        const ssize_t n = read(kInputFd, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) _exit(0);  // the guard is gone
        if (n < 0) return;
        reader.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        std::memset(buffer, 0, sizeof buffer);
        while (auto line = reader.next()) {
            const auto message = contract::decode(*line);
            if (!message) continue;
            switch (message->kind) {
                case Message::Kind::Key: {
                    const TranslatedKey key =
                        keys.translate(static_cast<std::uint32_t>(message->a),
                                       static_cast<std::uint32_t>(message->b));
                    QKeyEvent event(QEvent::KeyPress, key.key, key.modifiers, key.text);
                    deliver(&event);
                    break;
                }
                case Message::Kind::Move: {
                    const QPointF at(static_cast<double>(message->a),
                                     static_cast<double>(message->b));
                    const QPointF local = at / screen.devicePixelRatioF();
                    QMouseEvent event(QEvent::MouseMove, local, local, Qt::NoButton, Qt::NoButton,
                                      Qt::NoModifier);
                    QApplication::sendEvent(&screen, &event);
                    break;
                }
                case Message::Kind::Ping:
                    report({Message::Kind::Pong, message->a, 0});
                    break;
                default:
                    break;
            }
        }
    });

    QTimer::singleShot(0, qApp, [&] {
        report({Message::Kind::Ready, 0, 0});
        // The prompt that was up when the process before this one was lost comes back.
        if (launch.openPrompt && launch.protectedRun) {
            QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
            QApplication::sendEvent(&screen, &event);
        }
    });
    return QApplication::exec();
}

}  // namespace vorel::qt
