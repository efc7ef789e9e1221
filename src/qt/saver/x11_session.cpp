#include "saver/x11_session.h"

#include <QGuiApplication>
#include <QThread>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// X11 last: its macros would break the Qt headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vorel::qt {

namespace {

// Catches the X errors of a few calls on windows that belong to other clients and may vanish at
// any moment; Xlib's default handler would end the process for them.
class ErrorTrap final {
  public:
    explicit ErrorTrap(Display* display) : display_(display) {
        XSync(display_, False);
        caught_ = false;
        previous_ = XSetErrorHandler(&ErrorTrap::handler);
    }
    ~ErrorTrap() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    bool caught() {
        XSync(display_, False);
        return caught_;
    }

  private:
    static int handler(Display*, XErrorEvent*) {
        caught_ = true;
        return 0;
    }
    static inline bool caught_ = false;
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

QString grabProblem(const char* device, int status) {
    const char* why = "unknown reason";
    switch (status) {
        case AlreadyGrabbed:
            why = "another client holds it (AlreadyGrabbed)";
            break;
        case GrabInvalidTime:
            why = "the server refused the grab time (GrabInvalidTime)";
            break;
        case GrabNotViewable:
            why = "the window is not viewable (GrabNotViewable)";
            break;
        case GrabFrozen:
            why = "another client froze it (GrabFrozen)";
            break;
        default:
            break;
    }
    return QStringLiteral("cannot grab the %1: %2").arg(QLatin1String(device), QLatin1String(why));
}

// Position of the lowest set bit and the width of a channel mask, for visuals other than the
// usual 8-8-8 layout.
struct Channel {
    int shift = 0;
    int bits = 0;
    explicit Channel(unsigned long mask) {
        if (mask == 0) return;
        while (!(mask & 1ul)) {
            mask >>= 1;
            ++shift;
        }
        while (mask & 1ul) {
            mask >>= 1;
            ++bits;
        }
    }
    int value(unsigned long pixel) const {
        if (bits == 0) return 0;
        const unsigned long raw = (pixel >> shift) & ((1ul << bits) - 1);
        return static_cast<int>((raw * 255 + ((1ul << bits) - 1) / 2) / ((1ul << bits) - 1));
    }
};

}  // namespace

struct X11Session::State {
    Display* display = nullptr;
    Window root = 0;
    bool keyboardHeld = false;
    bool pointerHeld = false;
};

X11Session::X11Session(std::unique_ptr<State> state) : state_(std::move(state)) {}

X11Session::~X11Session() { releaseInput(); }

std::unique_ptr<X11Session> X11Session::open() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) return nullptr;
    auto state = std::make_unique<State>();
    state->display = x11->display();
    state->root = DefaultRootWindow(state->display);
    return std::unique_ptr<X11Session>(new X11Session(std::move(state)));
}

bool X11Session::serverNeededButMissing() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0) return false;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(platform && *platform) && wayland && *wayland) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return true;
    XCloseDisplay(display);
    return false;
}

QSize X11Session::rootSize() const {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(state_->display, state_->root, &attributes)) return {};
    return {attributes.width, attributes.height};
}

QImage X11Session::captureRoot() const {
    const QSize size = rootSize();
    if (size.isEmpty()) return {};
    XImage* shot = nullptr;
    {
        ErrorTrap trap(state_->display);
        shot = XGetImage(state_->display, state_->root, 0, 0, static_cast<unsigned>(size.width()),
                         static_cast<unsigned>(size.height()), AllPlanes, ZPixmap);
        if (trap.caught() && shot) {
            XDestroyImage(shot);
            shot = nullptr;
        }
    }
    if (!shot) return {};

    QImage picture(size, QImage::Format_RGB32);
    const bool native = shot->bits_per_pixel == 32 && shot->red_mask == 0xFF0000 &&
                        shot->green_mask == 0xFF00 && shot->blue_mask == 0xFF &&
                        shot->byte_order == LSBFirst && Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    if (native) {
        for (int y = 0; y < size.height(); ++y) {
            const auto* from = reinterpret_cast<const std::uint32_t*>(
                shot->data + static_cast<std::ptrdiff_t>(y) * shot->bytes_per_line);
            auto* to = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
            for (int x = 0; x < size.width(); ++x) to[x] = from[x] | 0xFF000000u;
        }
    } else {
        // Depths other than 24/32 bits: slow, but a photograph is taken once per run.
        const Channel red(shot->red_mask), green(shot->green_mask), blue(shot->blue_mask);
        for (int y = 0; y < size.height(); ++y) {
            auto* to = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                const unsigned long p = XGetPixel(shot, x, y);
                to[x] = qRgb(red.value(p), green.value(p), blue.value(p));
            }
        }
    }
    XDestroyImage(shot);
    return picture;
}

GrabOutcome X11Session::grabInput(WId window, std::chrono::milliseconds budget) {
    Display* const display = state_->display;
    const Window target = window ? static_cast<Window>(window) : state_->root;
    const unsigned int pointerEvents =
        ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    // Grabs this client holds are moved by grabbing again, so both are asked for every time.
    bool keyboard = false;
    bool pointer = false;
    int keyboardStatus = GrabSuccess;
    int pointerStatus = GrabSuccess;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    for (;;) {
        if (!keyboard) {
            keyboardStatus =
                XGrabKeyboard(display, target, False, GrabModeAsync, GrabModeAsync, CurrentTime);
            keyboard = keyboardStatus == GrabSuccess;
        }
        if (!pointer) {
            pointerStatus = XGrabPointer(display, target, False, pointerEvents, GrabModeAsync,
                                         GrabModeAsync, 0, 0, CurrentTime);
            pointer = pointerStatus == GrabSuccess;
        }
        if ((keyboard && pointer) || std::chrono::steady_clock::now() >= deadline) break;
        QThread::msleep(50);
    }
    state_->keyboardHeld = keyboard;
    state_->pointerHeld = pointer;
    XFlush(display);

    GrabOutcome outcome{keyboard, pointer, {}};
    if (!keyboard) outcome.problem = grabProblem("keyboard", keyboardStatus);
    if (!pointer) {
        if (!outcome.problem.isEmpty()) outcome.problem += QStringLiteral("; ");
        outcome.problem += grabProblem("pointer", pointerStatus);
    }
    return outcome;
}

void X11Session::releaseInput() {
    if (!state_) return;
    if (state_->keyboardHeld) XUngrabKeyboard(state_->display, CurrentTime);
    if (state_->pointerHeld) XUngrabPointer(state_->display, CurrentTime);
    if (state_->keyboardHeld || state_->pointerHeld) XFlush(state_->display);
    state_->keyboardHeld = state_->pointerHeld = false;
}

bool X11Session::raiseIfCovered(WId window) {
    Display* const display = state_->display;
    const auto ours = static_cast<Window>(window);
    ErrorTrap trap(display);
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, state_->root, &rootReturn, &parent, &children, &count)) return false;
    // Children come bottom to top: anything mapped after ours covers some of it.
    bool covered = false;
    bool seenOurs = false;
    for (unsigned int i = 0; i < count && !covered; ++i) {
        if (children[i] == ours) {
            seenOurs = true;
            continue;
        }
        if (!seenOurs) continue;
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && attributes.c_class == InputOutput)
            covered = true;
    }
    if (children) XFree(children);
    if (covered) XRaiseWindow(display, ours);
    return covered && !trap.caught();
}

void X11Session::flush() { XFlush(state_->display); }

}  // namespace vorel::qt
