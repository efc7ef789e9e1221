#include "hack/hack_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/randomness.h"
#include "hack/desktop_picture.h"
#include "saver/saver_run.h"
#include "x11/drawable_pixels.h"
#include "x11/shm_surface.h"
#include "x11/xcb_reply.h"

namespace vorel::hack {

namespace {

// Ticks and deadlines; the clock the lights reseed from is the run's own.
using SteadyClock = std::chrono::steady_clock;

volatile sig_atomic_t gStop = 0;
// A byte on this pipe wakes the loop when a signal comes.
int gWake = -1;
int gWakeRead = -1;

void onStopSignal(int signal) {
    gStop = signal;
    const char byte = 1;
    // Nothing to do when the pipe is full: one byte in it wakes the loop already.
    if (gWake >= 0 && write(gWake, &byte, 1) < 0) return;
}

void say(const std::string& line) { std::fprintf(stderr, "%s: %s\n", kProgramName, line.c_str()); }

// X protocol error codes that mean the window (or a drawable of ours on it) is gone.
constexpr std::uint8_t kBadWindow = 3;
constexpr std::uint8_t kBadDrawable = 9;

// When the framework ends a run, it signals its display program and then takes its window down;
// the window may vanish before the signal's turn comes. This long is a vanished window given to
// be explained by the signal.
constexpr auto kSignalAfterWindowGone = std::chrono::milliseconds(1000);
// A window being resized sends a size after size; the picture is taken once the sizes have
// stopped for this long, for the size that stands, and never once a size.
constexpr auto kResizeSettle = std::chrono::milliseconds(250);

class Hack final {
  public:
    Hack(xcb_connection_t* c, int screen, const RunRequest& request)
        : c_(c), screenNumber_(screen), request_(request) {}
    ~Hack() {
        // The shared memory goes before the window it was put on; the window of its own last.
        shared_.reset();
        if (gc_) xcb_free_gc(c_, gc_);
        if (ownWindow_) xcb_destroy_window(c_, ownWindow_);
        xcb_flush(c_);
    }

    int run();

  private:
    int loop();
    std::optional<int> start();
    std::optional<int> retake(const WindowPlace& place);
    std::optional<int> handle(xcb_generic_event_t* event);
    std::optional<int> onError(const xcb_generic_error_t& error);
    int windowGone();
    void present(const std::vector<Rect>& changed);
    void tick();
    std::optional<int> settleResize();
    int pollTimeout() const;
    xcb_window_t makeOwnWindow(const xcb_screen_t& screen);

    xcb_connection_t* c_;
    const int screenNumber_;
    const RunRequest& request_;
    xcb_window_t window_ = 0;
    xcb_window_t ownWindow_ = 0;
    xcb_atom_t deleteWindow_ = 0;
    xcb_gcontext_t gc_ = 0;
    WindowPlace place_;
    const xcb_visualtype_t* visual_ = nullptr;
    std::unique_ptr<x11::ShmSurface> shared_;
    std::vector<std::uint32_t> plain_;
    PixelSurface surface_;
    SystemClock clock_;
    ClockSeededRandom random_{clock_};
    std::unique_ptr<SaverRun> saver_;
    SteadyClock::time_point nextTick_;
    // Set while sizes come: when the last one will have stood long enough.
    std::optional<SteadyClock::time_point> resizeSettled_;
};

xcb_atom_t atom(xcb_connection_t* c, std::string_view name) {
    return x11::internAtom(c, name, false);
}

// For trying the program out: a plain window at the top left, at most 800x600.
xcb_window_t Hack::makeOwnWindow(const xcb_screen_t& screen) {
    const xcb_window_t window = xcb_generate_id(c_);
    const std::uint32_t values[] = {screen.black_pixel,
                                    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, screen.root, 0, 0,
                      std::min<std::uint16_t>(800, screen.width_in_pixels),
                      std::min<std::uint16_t>(600, screen.height_in_pixels), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    constexpr std::string_view title = "Vorel Screensaver";
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        title.size(), title.data());
    constexpr char windowClass[] = "vorel-screensaver-hack\0VorelScreensaverHack";
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof windowClass, windowClass);
    deleteWindow_ = atom(c_, "WM_DELETE_WINDOW");
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, atom(c_, "WM_PROTOCOLS"), XCB_ATOM_ATOM,
                        32, 1, &deleteWindow_);
    return window;
}

std::optional<int> Hack::start() {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const xcb_screen_t* screen = nullptr;
    int index = 0;
    for (auto roots = xcb_setup_roots_iterator(setup); roots.rem; xcb_screen_next(&roots))
        if (index++ == screenNumber_) screen = roots.data;
    if (!screen) {
        say("the X server has no screen");
        return kFailed;
    }
    switch (request_.target.kind) {
        case DrawTarget::Kind::Given:
            window_ = request_.target.window;
            break;
        case DrawTarget::Kind::Root:
            window_ = screen->root;
            break;
        case DrawTarget::Kind::OwnWindow:
            window_ = ownWindow_ = makeOwnWindow(*screen);
            break;
    }
    // Exposures and size only: never the input, which belongs to the framework.
    const std::uint32_t mask[] = {XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    if (const x11::Error error{xcb_request_check(
            c_, xcb_change_window_attributes_checked(c_, window_, XCB_CW_EVENT_MASK, mask))}) {
        say("there is no window " + windowIdText(window_));
        return kFailed;
    }
    const std::optional<WindowPlace> place = placeOf(c_, window_);
    if (!place) {
        say("there is no window " + windowIdText(window_));
        return kFailed;
    }
    // Its own window is photographed before it is shown, so the picture is what is under it.
    if (const auto failed = retake(*place)) return failed;
    if (ownWindow_) xcb_map_window(c_, ownWindow_);
    xcb_flush(c_);
    return std::nullopt;
}

std::optional<int> Hack::retake(const WindowPlace& place) {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    visual_ = x11::findVisual(setup, place.visual);
    if (!x11::nativeFormat(setup, visual_, place.depth)) {
        say("window " + windowIdText(place.window) + " has depth " + std::to_string(place.depth) +
            " without 8-bit red, green and blue: only 24-bit TrueColor windows can be drawn into");
        return kFailed;
    }
    saver_.reset();
    shared_ = std::make_unique<x11::ShmSurface>();
    if (shared_->create(c_, place.width, place.height)) {
        plain_.clear();
        surface_ = {shared_->pixels(), place.width, place.height, place.width};
    } else {
        // No MIT-SHM (a remote display): the pixels go over the connection.
        shared_.reset();
        plain_.assign(static_cast<std::size_t>(place.width) * place.height, 0);
        surface_ = {plain_.data(), place.width, place.height, place.width};
    }
    place_ = place;
    // The helper looks under a window by unmapping it, which only a framework's window may
    // have done to it; without the desktop it only loads a picture, for any window.
    const bool helperMayRun =
        request_.target.kind == DrawTarget::Kind::Given || !request_.grabDesktop;
    const ImageHelper helper{request_.helperPath, request_.display, &gStop, request_.verbose};
    const PictureSource source = takeDesktopPicture(
        c_, place, *visual_, surface_, helperMayRun ? &helper : nullptr, request_.grabDesktop);
    // A signal that ended the helper ends the run: no other picture is taken.
    if (gStop) return kEnded;
    if (source == PictureSource::None) {
        if (!placeOf(c_, window_)) return windowGone();
        say("cannot take a picture of the desktop under window " + windowIdText(window_));
        return kFailed;
    }
    saver_ = std::make_unique<SaverRun>(request_.settings, surface_, random_, false);
    present({Rect{0, 0, place.width, place.height}});
    if (request_.verbose) {
        // Said once the server has drawn it (a round trip after the drawing), so that whoever
        // reads the line may look at the window and find the picture, not the black before it.
        x11::Reply<xcb_get_input_focus_reply_t>{
            xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)};
        say("picture " + std::to_string(place.width) + "x" + std::to_string(place.height) +
            " from " + describe(source) + ", drawn " +
            (shared_ ? "from shared memory" : "with PutImage"));
    }
    nextTick_ = SteadyClock::now() + std::chrono::milliseconds(saver_->refreshInterval());
    return std::nullopt;
}

void Hack::present(const std::vector<Rect>& changed) {
    if (changed.empty()) return;
    if (shared_) {
        shared_->present(window_, place_.depth, changed);
        return;
    }
    if (!gc_) {
        gc_ = xcb_generate_id(c_);
        const std::uint32_t noExposures[] = {0};
        xcb_create_gc(c_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, noExposures);
    }
    for (const Rect& rect : changed) x11::putPixels(c_, window_, gc_, place_.depth, surface_, rect);
    xcb_flush(c_);
}

void Hack::tick() {
    if (!saver_ || !saver_->ticks() || SteadyClock::now() < nextTick_) return;
    present(saver_->StepLights());
    const auto interval = std::chrono::milliseconds(saver_->refreshInterval());
    nextTick_ += interval;
    // A machine that fell behind goes on from now instead of catching up in a burst.
    if (nextTick_ < SteadyClock::now()) nextTick_ = SteadyClock::now() + interval;
}

int Hack::windowGone() {
    const auto deadline = SteadyClock::now() + kSignalAfterWindowGone;
    for (auto now = SteadyClock::now(); !gStop && now < deadline; now = SteadyClock::now()) {
        pollfd wake{gWakeRead, POLLIN, 0};
        poll(
            &wake, 1,
            static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count()));
    }
    if (gStop) return kEnded;
    say("window " + windowIdText(window_) + " went away");
    return kFailed;
}

std::optional<int> Hack::onError(const xcb_generic_error_t& error) {
    if (!placeOf(c_, window_)) return windowGone();
    if (error.error_code == kBadWindow || error.error_code == kBadDrawable) {
        if (error.resource_id == window_) return windowGone();
    }
    say("X error " + std::to_string(error.error_code) + " on request " +
        std::to_string(error.major_code) + "." + std::to_string(error.minor_code));
    return kFailed;
}

std::optional<int> Hack::handle(xcb_generic_event_t* event) {
    switch (event->response_type & 0x7F) {
        case 0:
            return onError(*reinterpret_cast<xcb_generic_error_t*>(event));
        case XCB_EXPOSE: {
            const auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
            if (expose->window == window_ && saver_)
                present({Rect{expose->x, expose->y, expose->x + expose->width,
                              expose->y + expose->height}});
            return std::nullopt;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            if (configure->window != window_) return std::nullopt;
            // Every size, also one back to the picture's own, waits for the sizes to stop.
            if (configure->width != place_.width || configure->height != place_.height ||
                resizeSettled_)
                resizeSettled_ = SteadyClock::now() + kResizeSettle;
            return std::nullopt;
        }
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == window_)
                return ownWindow_ ? std::optional<int>(kEnded) : windowGone();
            return std::nullopt;
        case XCB_CLIENT_MESSAGE: {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (ownWindow_ && message->window == ownWindow_ && message->format == 32 &&
                message->data.data32[0] == deleteWindow_)
                return kEnded;
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

int Hack::run() {
    const std::optional<int> early = start();
    const int status = early ? *early : loop();
    if (request_.verbose && gStop && status == kEnded)
        say(std::string("ended by SIG") + sigabbrev_np(gStop));
    return status;
}

std::optional<int> Hack::settleResize() {
    if (!resizeSettled_ || SteadyClock::now() < *resizeSettled_) return std::nullopt;
    resizeSettled_.reset();
    const std::optional<WindowPlace> place = placeOf(c_, window_);
    if (!place) return windowGone();
    if (place->width == place_.width && place->height == place_.height) return std::nullopt;
    return retake(*place);
}

int Hack::pollTimeout() const {
    std::optional<SteadyClock::time_point> wake = resizeSettled_;
    if (saver_ && saver_->ticks() && (!wake || nextTick_ < *wake)) wake = nextTick_;
    if (!wake) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - SteadyClock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

int Hack::loop() {
    const int xfd = xcb_get_file_descriptor(c_);
    while (!gStop) {
        // Replies may have brought events along: they wait in xcb's queue, not on the socket.
        while (const x11::Reply<xcb_generic_event_t> event{xcb_poll_for_event(c_)}) {
            const std::optional<int> ended = handle(event.get());
            if (ended) return *ended;
        }
        if (xcb_connection_has_error(c_)) {
            if (gStop) return kEnded;
            say("lost the connection to the X server");
            return kFailed;
        }
        pollfd fds[] = {{xfd, POLLIN, 0}, {gWakeRead, POLLIN, 0}};
        poll(fds, 2, pollTimeout());
        if (gStop) break;
        // Sizes that came with this wake are read first, so the settle time starts at the last;
        // the tick still comes after them, however many events there are.
        while (const x11::Reply<xcb_generic_event_t> event{xcb_poll_for_event(c_)}) {
            const std::optional<int> ended = handle(event.get());
            if (ended) return *ended;
        }
        if (const auto ended = settleResize()) return *ended;
        tick();
    }
    return kEnded;
}

}  // namespace

int runHack(const RunRequest& request) {
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        say(std::string("cannot make a pipe: ") + std::strerror(errno));
        return kFailed;
    }
    gWakeRead = wake[0];
    gWake = wake[1];
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // What the image helper starts and leaves behind comes to this process to be reaped, never
    // to a system that may not reap it.
    prctl(PR_SET_CHILD_SUBREAPER, 1);

    int screen = 0;
    xcb_connection_t* c =
        xcb_connect(request.display.empty() ? nullptr : request.display.c_str(), &screen);
    int status = kFailed;
    if (xcb_connection_has_error(c)) {
        const char* name = request.display.empty() ? std::getenv("DISPLAY") : nullptr;
        say("cannot open the X display " + (request.display.empty()
                                                ? std::string(name ? name : "(DISPLAY is not set)")
                                                : request.display));
    } else {
        fcntl(xcb_get_file_descriptor(c), F_SETFD, FD_CLOEXEC);
        try {
            status = Hack(c, screen, request).run();
        } catch (const std::bad_alloc&) {
            // A window too large for the memory the process may have (ulimit -v): one line and
            // a failure, as for every other reason it cannot go on.
            say("out of memory: the window is too large for the memory this process may use");
            status = kFailed;
        }
    }
    endHelpers();
    xcb_disconnect(c);
    gWake = gWakeRead = -1;
    close(wake[0]);
    close(wake[1]);
    return status;
}

}  // namespace vorel::hack
