#include "qt/wayland/wayland_saver.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <clocale>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "contract/picture_contract.h"
#include "engine/randomness.h"
#include "qt/lock/lock.h"
#include "qt/saver/frm_screen.h"
#include "qt/saver/key_translator.h"
#include "qt/wayland/wayland_seat.h"
#include "saver/lock_session.h"
#include "wayland/connection.h"
#include "wayland/photograph.h"
#include "wayland/protocols.h"
#include "wayland/shm_buffer.h"

namespace vorel::qt {

namespace {

using contract::complain;
using wayland::Output;
using wayland::ShmBuffer;

// How the screen is held.
enum class Hold {
    SessionLock,     // ext-session-lock-v1: the compositor stays locked if this program dies
    InputInhibitor,  // wlr-input-inhibitor and layer-shell: only while this program lives
    Overlay,         // layer-shell overlays, unlocked
};

// One output: its surface, its picture and the saver window that ages it.
struct View {
    Output* output = nullptr;
    // The output's photograph as the output shows it, in device pixels, in memory shared with the
    // compositor: the saver window's work image is this very memory, and it is what the surface
    // shows, so a run holds one copy of each output's picture (see draw()). Declared before the
    // window, which writes into it and so must go first.
    std::unique_ptr<ShmBuffer> picture;
    // The window's host: a top-level of one pixel, never on a screen. Qt keeps a backing store
    // the size of each top-level window; the saver window, as a child, costs none.
    std::unique_ptr<QWidget> host;
    std::unique_ptr<frmScreen> screen;
    // Qt made a copy of the work image after all: changes are copied into the picture.
    bool copyFromWork = false;
    wl_surface* surface = nullptr;
    ext_session_lock_surface_v1* lockSurface = nullptr;
    zwlr_layer_surface_v1* layerSurface = nullptr;
    // Shows the picture at the surface's size when that is not the picture's own divided by the
    // scale (a fractional scale, a mode changed while held).
    wp_viewport* viewport = nullptr;
    int width = 0;  // configured, in logical pixels
    int height = 0;
    int scale = 1;
    bool configured = false;
    // The prompt is drawn into the picture's memory; what it covers is kept here, up to date with
    // every change the aging makes there, and comes back when the prompt goes. Device pixels.
    QImage underPrompt;
    QRect underPromptAt;
    QRegion promptAt;
    QRegion damaged;     // changed since the last commit, in device pixels
    bool drawn = false;  // the picture went to the compositor
    class WaylandShell* shell = nullptr;
};

QImage pictureImage(const View& view) {
    const ShmBuffer& picture = *view.picture;
    return QImage(picture.data(), picture.width(), picture.height(), picture.strideBytes(),
                  QImage::Format_RGB32);
}

// Rectangles of one image copied into the same place of another, `offset` apart.
void copyRects(const QImage& from, QPoint fromAt, QImage& to, QPoint toAt, const QRegion& area) {
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(to.scanLine(y - toAt.y()) + (r.left() - toAt.x()) * 4,
                        from.constScanLine(y - fromAt.y()) + (r.left() - fromAt.x()) * 4,
                        static_cast<std::size_t>(r.width()) * 4);
    }
}

class WaylandShell final : public QObject {
  public:
    WaylandShell(wayland::Connection& connection, const Settings& settings,
                 const WaylandRunOptions& options)
        : connection_(connection),
          settings_(settings),
          options_(options),
          lock_(options.protectedRun),
          random_(clock_),
          session_(options.protectedRun) {}

    ~WaylandShell() override { teardown(); }

    int run();

  private:
    // Setting up.
    bool chooseHold();
    std::unique_ptr<ShmBuffer> plainCover(const Output& output);
    View& addView(Output& output, std::unique_ptr<ShmBuffer> picture);
    void makeScreen(View& view, std::unique_ptr<ShmBuffer> picture);
    void giveRole(View& view);
    void removeView(Output& output);
    void watchSeat();

    // Drawing.
    void configured(View& view, std::uint32_t width, std::uint32_t height);
    bool fitSurface(View& view);
    void pictureChanged(View& view, const QRegion& device);
    void updatePrompt(View& view);
    void paintPrompt(View& view, const QRegion& device);
    void damage(View& view, const QRegion& device);
    void draw(View& view);
    QRegion promptRegion(const View& view) const;

    // The session.
    void act(const LockActions& actions, const TranslatedKey* key = nullptr);
    void armDeadline();
    void deliver(QKeyEvent& event);
    void pointerMoved(wl_surface* surface, double x, double y);
    void finish(int status);
    void teardown();
    void reportReady();

    // Events of the compositor.
    static void lockLocked(void* data, ext_session_lock_v1*);
    static void lockFinished(void* data, ext_session_lock_v1*);
    static void lockSurfaceConfigure(void* data, ext_session_lock_surface_v1*, uint32_t serial,
                                     uint32_t width, uint32_t height);
    static void layerConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width,
                               uint32_t height);
    static void layerClosed(void* data, zwlr_layer_surface_v1*);

    View* viewOf(wl_surface* surface);
    View* primary() { return views_.empty() ? nullptr : views_.front().get(); }

    wayland::Connection& connection_;
    const Settings settings_;
    const WaylandRunOptions options_;
    PamPasswordLock lock_;
    SystemClock clock_;
    ClockSeededRandom random_;
    LockSession session_;
    Hold hold_ = Hold::Overlay;
    std::vector<std::unique_ptr<View>> views_;

    ext_session_lock_v1* sessionLock_ = nullptr;
    bool locked_ = false;
    zwlr_input_inhibitor_v1* inhibitor_ = nullptr;
    std::unique_ptr<WaylandSeat> seat_;

    QTimer deadline_;
    QTimer promptRefresh_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool ready_ = false;
    bool finishing_ = false;
    int exitStatus_ = 0;
};

LockTime now() { return LockClock::now(); }

View* WaylandShell::viewOf(wl_surface* surface) {
    for (auto& view : views_)
        if (view->surface == surface) return view.get();
    return nullptr;
}

bool WaylandShell::chooseHold() {
    if (!connection_.compositor || !connection_.shm) {
        complain("the compositor offers no surfaces in shared memory");
        return false;
    }
    if (options_.protectedRun) {
        if (connection_.sessionLock) {
            hold_ = Hold::SessionLock;
            return true;
        }
        if (connection_.inputInhibitor && connection_.layerShell) {
            hold_ = Hold::InputInhibitor;
            complain(
                "this compositor has no session lock (ext-session-lock-v1): locking with "
                "wlr-input-inhibitor instead, which ends if this program is killed");
            return true;
        }
        complain(
            "locking is on, but this compositor offers no way to lock the screen "
            "(ext-session-lock-v1, or wlr-input-inhibitor with layer-shell); use its own locker");
        return false;
    }
    if (connection_.layerShell) {
        hold_ = Hold::Overlay;
        return true;
    }
    complain("this compositor offers no overlays (wlr-layer-shell) to cover the screen with");
    return false;
}

// A black cover of the size the output shows, in device pixels: shared memory starts zeroed.
std::unique_ptr<ShmBuffer> WaylandShell::plainCover(const Output& output) {
    const wayland::Size size = wayland::shownSize(
        {std::max(1, output.modeWidth), std::max(1, output.modeHeight)}, output.transform);
    std::string error;
    auto cover = ShmBuffer::create(connection_.shm, size.width, size.height, size.width * 4,
                                   WL_SHM_FORMAT_XRGB8888, error);
    if (!cover) complain("cannot cover " + output.label() + ": " + error);
    return cover;
}

void WaylandShell::makeScreen(View& view, std::unique_ptr<ShmBuffer> picture) {
    view.screen.reset();
    view.picture = std::move(picture);
    view.underPrompt = QImage();
    view.underPromptAt = QRect();
    view.promptAt = QRegion();
    QImage work = pictureImage(view);
    work.setDevicePixelRatio(view.scale);
    view.screen = std::make_unique<frmScreen>(std::move(work), settings_, lock_, random_);
    view.copyFromWork = view.screen->workImage().constBits() != view.picture->data();
    View* raw = &view;
    view.screen->setPresenter([this, raw](const std::vector<Rect>& changed) {
        QRegion region;
        for (const Rect& r : changed)
            if (!r.empty()) region += QRect(r.left, r.top, r.width(), r.height());
        pictureChanged(*raw, region);
        return true;
    });
    // Shown, so that its children (the prompt) are visible and paint when drawn from.
    const QRect geometry = view.screen->geometry();
    if (!view.host) {
        view.host = std::make_unique<QWidget>();
        view.host->setAttribute(Qt::WA_DontShowOnScreen);
        view.host->resize(1, 1);
    }
    view.screen->setParent(view.host.get(), Qt::Widget);
    view.screen->setGeometry(geometry);
    view.host->show();
    view.screen->show();
}

View& WaylandShell::addView(Output& output, std::unique_ptr<ShmBuffer> picture) {
    auto view = std::make_unique<View>();
    view->output = &output;
    view->shell = this;
    view->scale = output.scale;
    View* raw = view.get();
    makeScreen(*raw, std::move(picture));
    views_.push_back(std::move(view));
    if (views_.size() == 1) {
        lock_.setSaverWindow(raw->screen.get());
        QApplication::setActiveWindow(raw->host.get());
        raw->screen->setFocus(Qt::OtherFocusReason);
    }
    giveRole(*raw);
    return *raw;
}

void WaylandShell::giveRole(View& view) {
    view.surface = wl_compositor_create_surface(connection_.compositor);
    if (hold_ == Hold::SessionLock) {
        view.lockSurface =
            ext_session_lock_v1_get_lock_surface(sessionLock_, view.surface, view.output->output);
        static const ext_session_lock_surface_v1_listener listener{&lockSurfaceConfigure};
        ext_session_lock_surface_v1_add_listener(view.lockSurface, &listener, &view);
        return;
    }
    view.layerSurface = zwlr_layer_shell_v1_get_layer_surface(
        connection_.layerShell, view.surface, view.output->output,
        ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "vorel-screensaver");
    static const zwlr_layer_surface_v1_listener listener{&layerConfigure, &layerClosed};
    zwlr_layer_surface_v1_add_listener(view.layerSurface, &listener, &view);
    zwlr_layer_surface_v1_set_anchor(view.layerSurface, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                            ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                            ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                            ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Over everything, panels included, and every key ours.
    zwlr_layer_surface_v1_set_exclusive_zone(view.layerSurface, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(view.layerSurface, 1);
    wl_surface_commit(view.surface);
}

void WaylandShell::removeView(Output& output) {
    for (auto it = views_.begin(); it != views_.end(); ++it) {
        View& view = **it;
        if (view.output != &output) continue;
        if (seat_) seat_->forget(view.surface);
        if (view.viewport) wp_viewport_destroy(view.viewport);
        if (view.lockSurface) ext_session_lock_surface_v1_destroy(view.lockSurface);
        if (view.layerSurface) zwlr_layer_surface_v1_destroy(view.layerSurface);
        if (view.surface) wl_surface_destroy(view.surface);
        const bool wasPrimary = it == views_.begin();
        std::unique_ptr<View> gone = std::move(*it);
        views_.erase(it);
        if (wasPrimary && !views_.empty()) {
            // The prompt moves with the keyboard to the next output; one open there goes with
            // its window and is opened again by the next key.
            lock_.setSaverWindow(views_.front()->screen.get());
            QApplication::setActiveWindow(views_.front()->host.get());
            views_.front()->screen->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
}

void WaylandShell::lockSurfaceConfigure(void* data, ext_session_lock_surface_v1* surface,
                                        uint32_t serial, uint32_t width, uint32_t height) {
    ext_session_lock_surface_v1_ack_configure(surface, serial);
    static_cast<View*>(data)->shell->configured(*static_cast<View*>(data), width, height);
}

void WaylandShell::layerConfigure(void* data, zwlr_layer_surface_v1* surface, uint32_t serial,
                                  uint32_t width, uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(surface, serial);
    static_cast<View*>(data)->shell->configured(*static_cast<View*>(data), width, height);
}

// sway configures again after commits that change nothing: only a new size is drawn anew, or
// the two would answer each other for ever.
void WaylandShell::configured(View& view, std::uint32_t width, std::uint32_t height) {
    const bool resized = !view.configured || view.width != static_cast<int>(width) ||
                         view.height != static_cast<int>(height);
    view.configured = true;
    if (!resized) return;
    view.width = static_cast<int>(width);
    view.height = static_cast<int>(height);
    view.drawn = false;
    if (!fitSurface(view)) return;
    damage(view, QRect(0, 0, view.picture->width(), view.picture->height()));
}

// The surface must take the size the compositor gave it. The picture fills it at its own
// resolution: by the whole-number scale when that fits, else through a viewport; without one, a
// plain cover of that size replaces it, since a surface of the wrong size would end the run.
bool WaylandShell::fitSurface(View& view) {
    if (view.width <= 0 || view.height <= 0 || !view.picture) return false;
    const bool fits = view.picture->width() == view.width * view.scale &&
                      view.picture->height() == view.height * view.scale;
    if (fits) {
        // Fitting again (the mode came back): the whole-number scale alone, from the next commit.
        if (view.viewport) wp_viewport_destroy(view.viewport);
        view.viewport = nullptr;
        return true;
    }
    if (connection_.viewporter) {
        if (!view.viewport)
            view.viewport = wp_viewporter_get_viewport(connection_.viewporter, view.surface);
        wp_viewport_set_destination(view.viewport, view.width, view.height);
        return true;
    }
    std::string error;
    auto cover =
        ShmBuffer::create(connection_.shm, view.width * view.scale, view.height * view.scale,
                          view.width * view.scale * 4, WL_SHM_FORMAT_XRGB8888, error);
    if (!cover) {
        complain("cannot cover " + view.output->label() + ": " + error);
        return false;
    }
    complain(view.output->label() +
             " shows another size than its photograph, and the compositor cannot scale it: a "
             "plain cover instead");
    makeScreen(view, std::move(cover));
    if (&view == primary()) {
        lock_.setSaverWindow(view.screen.get());
        QApplication::setActiveWindow(view.host.get());
        view.screen->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void WaylandShell::layerClosed(void* data, zwlr_layer_surface_v1*) {
    // The compositor took the cover away (its output went): nothing of the run is lost, the
    // output's removal follows.
    static_cast<View*>(data)->configured = false;
}

// The aging changed these device pixels of the picture. Where the prompt lies over them, they
// are what the prompt covers now, and the prompt goes back over them.
void WaylandShell::pictureChanged(View& view, const QRegion& device) {
    QImage picture = pictureImage(view);
    if (view.copyFromWork)
        copyRects(view.screen->workImage(), {}, picture, {}, device & picture.rect());
    const QRegion under = device & view.underPromptAt;
    if (!under.isEmpty()) {
        copyRects(picture, {}, view.underPrompt, view.underPromptAt.topLeft(), under);
        paintPrompt(view, under & view.promptAt);
    }
    damage(view, device);
}

// The prompt opened, closed, moved or changed (its caret, its text): the picture comes back where
// it was, and it is drawn where it is now.
void WaylandShell::updatePrompt(View& view) {
    if (!view.picture) return;
    QImage picture = pictureImage(view);
    QRegion changed = view.promptAt;
    if (!view.underPromptAt.isNull())
        copyRects(view.underPrompt, view.underPromptAt.topLeft(), picture, {},
                  QRegion(view.underPromptAt));
    const QRegion now = promptRegion(view) & picture.rect();
    view.promptAt = now;
    view.underPromptAt = now.boundingRect();
    view.underPrompt = now.isEmpty() ? QImage() : picture.copy(view.underPromptAt);
    paintPrompt(view, now);
    damage(view, changed + now);
}

// The prompt drawn by Qt into the picture, where it lies within `device`.
void WaylandShell::paintPrompt(View& view, const QRegion& device) {
    if (device.isEmpty() || !view.screen) return;
    QImage target = pictureImage(view);
    target.setDevicePixelRatio(view.scale);
    QPainter painter(&target);
    for (QWidget* child : view.screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible()) continue;
        // What of the child lies in the area, in its own logical pixels.
        QRegion part;
        for (const QRect& r : device)
            part += QRect(r.x() / view.scale, r.y() / view.scale,
                          (r.right() + view.scale) / view.scale - r.x() / view.scale,
                          (r.bottom() + view.scale) / view.scale - r.y() / view.scale);
        part = part.translated(-child->pos()) & child->rect();
        if (part.isEmpty()) continue;
        child->render(&painter, child->pos() + part.boundingRect().topLeft(), part);
    }
}

void WaylandShell::damage(View& view, const QRegion& device) {
    view.damaged += device;
    draw(view);
}

QRegion WaylandShell::promptRegion(const View& view) const {
    QRegion region;
    if (!view.screen) return region;
    for (QWidget* child : view.screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible()) continue;
        const QRect logical = child->geometry();
        region += QRect(logical.x() * view.scale, logical.y() * view.scale,
                        logical.width() * view.scale, logical.height() * view.scale);
    }
    return region;
}

// The picture is handed to the compositor as it is, with the parts that changed: there is one
// buffer an output, written while the compositor may read it. At worst a frame shows a part of
// one step of the aging beside the step before; in return a run holds one picture an output, as
// on X11, and nothing is copied to show it.
void WaylandShell::draw(View& view) {
    if (!view.configured || !view.picture || !view.surface || view.damaged.isEmpty()) return;
    wl_buffer* shown = view.picture->shown();
    if (!shown) return;
    const QRegion region =
        view.damaged & QRect(0, 0, view.picture->width(), view.picture->height());
    view.damaged = QRegion();
    wl_surface_attach(view.surface, shown, 0, 0);
    wl_surface_set_buffer_scale(view.surface, view.viewport ? 1 : view.scale);
    for (const QRect& r : region)
        wl_surface_damage_buffer(view.surface, r.x(), r.y(), r.width(), r.height());
    wl_surface_commit(view.surface);
    view.drawn = true;
    connection_.flush();
    if (!ready_ && hold_ != Hold::SessionLock) {
        bool all = true;
        for (auto& each : views_) all = all && each->drawn;
        if (all) reportReady();
    }
}

void WaylandShell::reportReady() {
    if (ready_) return;
    ready_ = true;
    // The compositor has what was sent before this answer is read.
    connection_.roundtrip();
    options_.held();
}

void WaylandShell::lockLocked(void* data, ext_session_lock_v1*) {
    auto* self = static_cast<WaylandShell*>(data);
    self->locked_ = true;
    self->reportReady();
}

void WaylandShell::lockFinished(void* data, ext_session_lock_v1*) {
    auto* self = static_cast<WaylandShell*>(data);
    if (!self->locked_) {
        complain("the compositor refused the lock: another screen locker holds the session");
        self->finish(kStatusLockRefused);
    } else {
        complain("the compositor ended the lock");
        self->finish(1);
    }
}

void WaylandShell::watchSeat() {
    if (!connection_.seat) {
        complain("the compositor offers no seat: no key or pointer can end the saver");
        return;
    }
    const char* locale = std::setlocale(LC_CTYPE, nullptr);
    WaylandSeat::Listener listener;
    listener.key = [this](const TranslatedKey& key) { act(session_.key(now()), &key); };
    listener.moved = [this](wl_surface* surface, double x, double y) {
        pointerMoved(surface, x, y);
    };
    seat_ =
        std::make_unique<WaylandSeat>(connection_.seat, locale ? locale : "C", std::move(listener));
}

void WaylandShell::pointerMoved(wl_surface* surface, double x, double y) {
    const View* view = viewOf(surface);
    if (!view) return;
    // In the layout, in device pixels of the output it is on: a move from one output to the
    // next is a move like any other.
    const double atX = (view->output->x + x) * view->scale;
    const double atY = (view->output->y + y) * view->scale;
    act(session_.pointerMoved(now(), atX, atY));
}

void WaylandShell::deliver(QKeyEvent& event) {
    View* first = primary();
    if (!first) return;
    QWidget* target = first->screen->focusWidget();
    if (!target || !target->isVisible()) target = first->screen.get();
    QApplication::sendEvent(target, &event);
}

void WaylandShell::act(const LockActions& actions, const TranslatedKey* key) {
    for (const LockAction& action : actions) {
        switch (action.kind) {
            case LockActionKind::StartPicture:
                // The picture is drawn in this process: it is there as soon as asked for.
                act(session_.pictureReady(now()));
                break;
            case LockActionKind::StopPicture:
            case LockActionKind::PingPicture:
                session_.pictureHeard(now());
                break;
            case LockActionKind::OpenPrompt:
                // The picture is drawn here, so no check is ever lost with it: no notice.
                lock_.openPrompt(action.wait);
                break;
            case LockActionKind::ClosePrompt:
                lock_.closePrompt();
                break;
            case LockActionKind::ForwardKey:
                // Keys mean something only to an open prompt: whether one opens is the session's.
                if (key && lock_.isPromptOpen()) {
                    QKeyEvent event(QEvent::KeyPress, key->key, key->modifiers, key->text);
                    deliver(event);
                }
                break;
            case LockActionKind::NoteSlowCheck:
                lock_.noteSlowCheck();
                break;
            case LockActionKind::End:
                finish(0);
                return;
        }
    }
    armDeadline();
}

void WaylandShell::armDeadline() {
    const auto due = session_.nextDeadline();
    if (!due) {
        deadline_.stop();
        return;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*due - now());
    deadline_.start(static_cast<int>(std::max<std::int64_t>(0, wait.count())));
}

void WaylandShell::finish(int status) {
    if (finishing_) return;
    finishing_ = true;
    if (status == 0 && sessionLock_) {
        // Only now, with the password accepted: the compositor unlocks.
        ext_session_lock_v1_unlock_and_destroy(sessionLock_);
        sessionLock_ = nullptr;
    }
    teardown();
    connection_.roundtrip();
    exitStatus_ = status;
    // Before the loop runs (the compositor answered at once), run() returns the status itself.
    QApplication::exit(status);
}

void WaylandShell::teardown() {
    deadline_.stop();
    promptRefresh_.stop();
    notifier_.reset();
    for (auto& view : views_) {
        if (view->viewport) wp_viewport_destroy(view->viewport);
        view->viewport = nullptr;
        if (view->lockSurface) ext_session_lock_surface_v1_destroy(view->lockSurface);
        if (view->layerSurface) zwlr_layer_surface_v1_destroy(view->layerSurface);
        if (view->surface) wl_surface_destroy(view->surface);
        view->lockSurface = nullptr;
        view->layerSurface = nullptr;
        view->surface = nullptr;
    }
    views_.clear();
    // A lock the compositor granted is never destroyed here: only unlock_and_destroy may end it,
    // and a lock left behind keeps the session locked when this program goes.
    if (sessionLock_ && !locked_) {
        ext_session_lock_v1_destroy(sessionLock_);
        sessionLock_ = nullptr;
    }
    if (inhibitor_) zwlr_input_inhibitor_v1_destroy(inhibitor_);
    inhibitor_ = nullptr;
    // Kept, released: the compositor may still speak of the seat while the run ends.
    if (seat_) seat_->release();
    connection_.onOutputAdded = nullptr;
    connection_.onOutputRemoved = nullptr;
}

int WaylandShell::run() {
    if (!chooseHold()) return options_.protectedRun ? kStatusCannotLock : 1;
    const auto outputs = connection_.outputs();
    if (outputs.empty()) {
        complain("the compositor has no outputs to cover");
        return 1;
    }
    // Every output is photographed before anything of ours is on any of them.
    auto photographs = wayland::photographOutputs(connection_, outputs);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (photographs[i].picture) continue;
        const std::string& why = photographs[i].error;
        if (!options_.protectedRun) {
            complain("cannot photograph " + outputs[i]->label() + ": " + why +
                     "; without a lock to keep, the saver does not start");
            return 1;
        }
        complain("cannot photograph " + outputs[i]->label() + ": " + why +
                 "; it is locked behind a plain cover");
        photographs[i].picture = plainCover(*outputs[i]);
        if (!photographs[i].picture) return 1;
    }

    if (hold_ == Hold::SessionLock) {
        sessionLock_ = ext_session_lock_manager_v1_lock(connection_.sessionLock);
        static const ext_session_lock_v1_listener listener{&lockLocked, &lockFinished};
        ext_session_lock_v1_add_listener(sessionLock_, &listener, this);
        // The compositor answers at once, and holds the session from then on, blank until our
        // surfaces come: whoever waits for a locked screen is told now, not after the setting up.
        if (!connection_.roundtrip()) {
            complain("the compositor went away: " + connection_.lostReason());
            return 1;
        }
        if (finishing_) return exitStatus_;
    } else if (hold_ == Hold::InputInhibitor) {
        inhibitor_ = zwlr_input_inhibit_manager_v1_get_inhibitor(connection_.inputInhibitor);
    }
    for (std::size_t i = 0; i < outputs.size(); ++i)
        addView(*outputs[i], std::move(photographs[i].picture));
    // Outputs that come while the saver runs get a cover too, plain: there is nothing of the
    // desktop on them to photograph.
    connection_.onOutputAdded = [this](Output& output) {
        if (auto cover = plainCover(output)) addView(output, std::move(cover));
    };
    connection_.onOutputRemoved = [this](Output& output) { removeView(output); };
    watchSeat();

    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { act(session_.tick(now())); });
    // The prompt's caret and text change without telling anyone outside Qt: while it is up it is
    // drawn again a few times a second, and its place once more when it goes.
    connect(&promptRefresh_, &QTimer::timeout, this, [this] {
        View* first = primary();
        if (!first) return;
        updatePrompt(*first);
        if (first->promptAt.isEmpty()) promptRefresh_.stop();
    });
    // Everything the prompt and PAM do goes to the lock session, which decides what follows.
    connect(&lock_, &PamPasswordLock::promptChanged, this, [this](bool open) {
        // A dead key pressed before a prompt closed must not change the next prompt's first letter.
        if (seat_) seat_->resetCompose();
        if (!open) return;
        promptRefresh_.start(100);
        act(session_.promptOpened(now()));
    });
    connect(&lock_, &PamPasswordLock::promptClosed, this, [this](PasswordPrompt::Outcome outcome) {
        if (outcome == PasswordPrompt::Outcome::Accepted)
            act(session_.pamAnswered(now(), PamAnswer::Accepted));
        if (!finishing_) act(session_.promptClosed(now(), promptCloseOf(outcome)));
    });
    connect(&lock_, &PamPasswordLock::checkingChanged, this, [this](bool checking) {
        if (checking) act(session_.checkStarted(now()));
    });
    connect(&lock_, &PamPasswordLock::asking, this, [this] { act(session_.pamAsked(now())); });
    connect(&lock_, &PamPasswordLock::passwordExpired, this,
            [this] { act(session_.pamAnswered(now(), PamAnswer::Expired)); });
    connect(&lock_, &PamPasswordLock::refused, this, [this](std::chrono::milliseconds delay) {
        act(session_.pamAnswered(now(), PamAnswer::Refused, delay));
    });

    notifier_ = std::make_unique<QSocketNotifier>(connection_.fd(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        if (!connection_.dispatchPending()) {
            complain("the compositor went away: " + connection_.lostReason());
            finishing_ = true;
            notifier_.reset();
            QApplication::exit(1);
            return;
        }
    });
    // Everything queued goes out before the loop sleeps.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] {
                if (!finishing_) connection_.flush();
            });
    act(session_.start(now()));
    if (!connection_.roundtrip()) {
        complain("the compositor went away: " + connection_.lostReason());
        return 1;
    }
    if (finishing_) return exitStatus_;
    for (auto& view : views_) draw(*view);
    return QApplication::exec();
}

}  // namespace

int runWaylandSaver(wayland::Connection& connection, const Settings& settings,
                    const WaylandRunOptions& options) {
    WaylandShell shell(connection, settings, options);
    return shell.run();
}

}  // namespace vorel::qt
