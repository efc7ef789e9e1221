#include "qt/saver/picture_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/randomness.h"
#include "qt/lock/lock.h"
#include "qt/saver/frm_screen.h"
#include "qt/saver/key_translator.h"
#include "qt/saver/monitor_watch.h"
#include "qt/saver/screen_pane.h"
#include "x11/shm_surface.h"
#include "x11/xcb_reply.h"

namespace vorel::qt {

namespace {

using contract::complain;
using contract::kInputFd;
using contract::kPhotographFd;
using contract::kReportFd;
using contract::Message;
using vorel::PromptClose;

// The X server's input never reaches this process's widgets: the guard holds the grabs, so
// whatever arrives here was sent by some client with XSendEvent, or is a crossing or focus
// event that means nothing to a window that only draws.
class RefuseXInput final : public QAbstractNativeEventFilter {
  public:
    RefuseXInput(xcb_connection_t* c, KeyTranslator& keys) : keys_(keys) {
        constexpr std::string_view name = "XInputExtension";
        const x11::Reply<xcb_query_extension_reply_t> reply(xcb_query_extension_reply(
            c, xcb_query_extension(c, name.size(), name.data()), nullptr));
        if (reply && reply->present) xinputOpcode_ = reply->major_opcode;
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

void report(Message::Kind kind) { report(Message{kind}); }

// Everything the prompt and PAM do goes to the guard, whose lock session decides what follows.
void reportLock(PamPasswordLock& lock, KeyTranslator& keys) {
    QObject::connect(&lock, &PamPasswordLock::promptChanged, qApp, [&keys](bool open) {
        // A dead key pressed before a prompt closed (Esc, the idle close) must not change the
        // first letter typed into the next one.
        keys.resetCompose();
        if (open) report(Message::Kind::Opened);
    });
    QObject::connect(&lock, &PamPasswordLock::promptClosed, qApp,
                     [](PasswordPrompt::Outcome outcome) {
                         if (outcome == PasswordPrompt::Outcome::Accepted)
                             report(Message::Kind::Accepted);
                         Message closed{Message::Kind::Closed};
                         closed.detail = static_cast<int>(promptCloseOf(outcome));
                         report(closed);
                     });
    QObject::connect(&lock, &PamPasswordLock::checkingChanged, qApp, [](bool checking) {
        if (checking) report(Message::Kind::Checking);
    });
    QObject::connect(&lock, &PamPasswordLock::asking, qApp, [] { report(Message::Kind::Asking); });
    QObject::connect(&lock, &PamPasswordLock::passwordExpired, qApp,
                     [] { report(Message::Kind::Expired); });
    QObject::connect(&lock, &PamPasswordLock::refused, qApp, [](std::chrono::milliseconds delay) {
        Message refused{Message::Kind::Refused};
        refused.milliseconds = delay.count();
        report(refused);
    });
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
    const x11::Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return geometry ? geometry->depth : 0;
}

// Where the pointer is over `window`, in logical pixels. The X server says so whoever holds the
// pointer; its moves never reach this process (the guard holds them and tells the lock session).
std::optional<QPoint> pointerOver(xcb_connection_t* c, xcb_window_t window, double ratio) {
    const x11::Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, window), nullptr));
    if (!pointer || !pointer->same_screen || ratio <= 0) return std::nullopt;
    return QPoint(static_cast<int>(std::floor(pointer->win_x / ratio)),
                  static_cast<int>(std::floor(pointer->win_y / ratio)));
}

}  // namespace

void keepGuardDescriptorsFromPrograms() {
    for (int fd : {kInputFd, kReportFd, kPhotographFd}) {
        const int flags = fcntl(fd, F_GETFD);
        if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

namespace {

// Where the picture goes: the work image in memory the X server reads, shown through a pane of
// its own over the window, unless the pane sits on a visual the memory does not match (then Qt
// paints, as without shared memory).
class PicturePane final {
  public:
    PicturePane(xcb_connection_t* connection, x11::ShmSurface& shared, frmScreen& screen) {
        if (!shared.pixels() ||
            screen.workImage().constBits() != reinterpret_cast<const uchar*>(shared.pixels()))
            return;
        auto draw = [&shared, this](const std::vector<Rect>& changed) {
            if (window_) shared.present(window_, depth_, changed);
        };
        pane_ = std::make_unique<ScreenPane>(screen, screen.workImage().devicePixelRatio(), draw);
        const auto window = static_cast<xcb_window_t>(pane_->winId());
        depth_ = depthOf(connection, window);
        if (depth_ != 24 && depth_ != 32) {
            pane_.reset();
            return;
        }
        // Set once the pane's window is known to match the memory; until then it draws nothing.
        window_ = window;
        screen.setPane(pane_.get());
        screen.setPresenter([draw](const std::vector<Rect>& changed) {
            draw(changed);
            return true;
        });
        pane_->update();
    }

  private:
    std::unique_ptr<ScreenPane> pane_;
    xcb_window_t window_ = 0;
    std::uint8_t depth_ = 0;
};

// The guard's messages: keys for the open prompt, the lock session's word on the prompt, pings.
class GuardMessages final {
  public:
    // `pointer` says where the pointer is when a prompt opens.
    GuardMessages(frmScreen& screen, PamPasswordLock& lock, KeyTranslator& keys,
                  std::function<std::optional<QPoint>()> pointer)
        : screen_(screen), lock_(lock), keys_(keys), pointer_(std::move(pointer)) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, qApp, [this] { read(); });
    }

  private:
    void read() {
        char buffer[1024];
        const ssize_t n = ::read(kInputFd, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) _exit(0);  // the guard is gone
        if (n < 0) return;
        reader_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        std::memset(buffer, 0, sizeof buffer);
        while (auto line = reader_.next()) {
            if (const auto message = contract::decode(*line)) handle(*message);
        }
    }
    void handle(const Message& message) {
        switch (message.kind) {
            case Message::Kind::Key:
                return key(message);
            case Message::Kind::Open:
                if (message.detail == 1)
                    lock_.setNotice(
                        QObject::tr("The last password check was interrupted. Please try again."));
                lock_.setPointer(pointer_());
                return lock_.openPrompt(std::chrono::milliseconds(message.milliseconds));
            case Message::Kind::Close:
                return lock_.closePrompt();
            case Message::Kind::Slow:
                return lock_.noteSlowCheck();
            case Message::Kind::Ping: {
                Message pong{Message::Kind::Pong};
                pong.sequence = message.sequence;
                return report(pong);
            }
            default:
                return;
        }
    }
    // Keys mean something only to an open prompt: whether one opens is the guard's to say.
    void key(const Message& message) {
        if (!lock_.isPromptOpen()) return;
        const TranslatedKey key = keys_.translate(message.keycode, message.keyState);
        QKeyEvent event(QEvent::KeyPress, key.key, key.modifiers, key.text);
        QWidget* target = screen_.focusWidget();
        if (!target || !target->isVisible()) target = &screen_;
        QApplication::sendEvent(target, &event);
    }

    frmScreen& screen_;
    PamPasswordLock& lock_;
    KeyTranslator& keys_;
    std::function<std::optional<QPoint>()> pointer_;
    contract::LineReader reader_;
    QSocketNotifier notifier_{kInputFd, QSocketNotifier::Read};
};

// The aging picture, drawn inside the guard's cover window, never as a window of its own.
bool showInCover(frmScreen& screen, std::uint32_t coverWindow) {
    screen.setAttribute(Qt::WA_NativeWindow);
    screen.winId();
    QWindow* cover = QWindow::fromWinId(coverWindow);
    if (!cover || !screen.windowHandle()) return false;
    screen.windowHandle()->setParent(cover);
    screen.move(0, 0);
    screen.show();
    // The keyboard belongs to the guard, so the X server never gives this window the focus;
    // active in Qt's eyes, it shows the prompt's caret where typing goes.
    QApplication::setActiveWindow(&screen);
    screen.setFocus(Qt::OtherFocusReason);
    return true;
}

}  // namespace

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
    reportLock(lock, keys);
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
    if (!showInCover(screen, launch.window)) {
        complain("cannot draw into the guard's window");
        return 1;
    }
    PicturePane pane(connection, shared, screen);
    GuardMessages messages(screen, lock, keys, [connection, &launch, &screen] {
        return pointerOver(connection, launch.window, screen.workImage().devicePixelRatio());
    });
    QTimer::singleShot(0, qApp, [] { report(Message::Kind::Ready); });
    return QApplication::exec();
}

}  // namespace vorel::qt
