#include "wayland/connection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "wayland/protocols.h"

namespace vorel::wayland {

namespace {

template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
        std::uint32_t offered, std::uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

}  // namespace

// The events of wl_output and zxdg_output_v1 for one Output; `data` is the Output.
struct OutputEvents {
    static void geometry(void* data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                         const char*, const char*, int32_t transform) {
        static_cast<Output*>(data)->transform = transform;
    }
    static void mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height,
                     int32_t) {
        if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
        auto* output = static_cast<Output*>(data);
        output->modeWidth = width;
        output->modeHeight = height;
    }
    static void done(void* data, wl_output*) {
        auto* output = static_cast<Output*>(data);
        output->wlDone = true;
        output->connection->maybeAnnounce(*output);
    }
    static void scale(void* data, wl_output*, int32_t factor) {
        static_cast<Output*>(data)->scale = std::max(1, factor);
    }
    static void name(void* data, wl_output*, const char* text) {
        auto* output = static_cast<Output*>(data);
        if (output->name.empty()) output->name = text;
    }
    static void description(void* data, wl_output*, const char* text) {
        static_cast<Output*>(data)->description = text;
    }

    static void xdgPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
        auto* output = static_cast<Output*>(data);
        output->x = x;
        output->y = y;
    }
    static void xdgSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
        auto* output = static_cast<Output*>(data);
        output->logicalWidth = width;
        output->logicalHeight = height;
    }
    static void xdgDone(void* data, zxdg_output_v1*) {
        auto* output = static_cast<Output*>(data);
        output->xdgDone = true;
        output->connection->maybeAnnounce(*output);
    }
    static void xdgName(void* data, zxdg_output_v1*, const char* text) {
        static_cast<Output*>(data)->name = text;
    }
    static void xdgDescription(void* data, zxdg_output_v1*, const char* text) {
        static_cast<Output*>(data)->description = text;
    }
};

std::unique_ptr<Connection> Connection::open(const char* name, std::string& error) {
    std::unique_ptr<Connection> made(new Connection());
    made->display_ = wl_display_connect(name);
    if (!made->display_) {
        error = std::string("cannot connect to the Wayland compositor: ") + std::strerror(errno);
        return nullptr;
    }
    made->registry_ = wl_display_get_registry(made->display_);
    static const wl_registry_listener listener{&Connection::global, &Connection::globalRemove};
    wl_registry_add_listener(made->registry_, &listener, made.get());
    // The globals, then the outputs' descriptions, then the xdg descriptions asked for on them.
    for (int i = 0; i < 3; ++i) {
        if (!made->roundtrip()) {
            error = "the compositor went away: " + made->lostReason();
            return nullptr;
        }
    }
    return made;
}

Connection::~Connection() {
    for (auto& output : outputs_) {
        if (output->xdgOutput) zxdg_output_v1_destroy(output->xdgOutput);
        if (output->output) wl_output_destroy(output->output);
    }
    outputs_.clear();
    if (xdgOutputs) zxdg_output_manager_v1_destroy(xdgOutputs);
    if (screencopy) zwlr_screencopy_manager_v1_destroy(screencopy);
    if (sessionLock) ext_session_lock_manager_v1_destroy(sessionLock);
    if (layerShell) zwlr_layer_shell_v1_destroy(layerShell);
    if (viewporter) wp_viewporter_destroy(viewporter);
    if (inputInhibitor) zwlr_input_inhibit_manager_v1_destroy(inputInhibitor);
    if (seat) wl_seat_destroy(seat);
    if (shm) wl_shm_destroy(shm);
    if (compositor) wl_compositor_destroy(compositor);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
}

int Connection::fd() const { return wl_display_get_fd(display_); }

void Connection::global(void* data, wl_registry* registry, std::uint32_t name,
                        const char* interface, std::uint32_t version) {
    auto* self = static_cast<Connection*>(data);
    const std::string_view which = interface;
    if (which == wl_compositor_interface.name && !self->compositor) {
        self->compositor =
            bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (which == wl_shm_interface.name && !self->shm) {
        self->shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (which == wl_seat_interface.name && !self->seat) {
        // The first seat: the one the lock's keyboard and pointer come from.
        self->seat = bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
    } else if (which == wl_output_interface.name) {
        self->addOutput(name, version);
    } else if (which == zxdg_output_manager_v1_interface.name && !self->xdgOutputs) {
        self->xdgOutputs = bind<zxdg_output_manager_v1>(
            registry, name, &zxdg_output_manager_v1_interface, version, 3);
        for (auto& output : self->outputs_) self->describeWithXdg(*output);
    } else if (which == zwlr_screencopy_manager_v1_interface.name && !self->screencopy) {
        self->screencopyVersion = std::min<std::uint32_t>(version, 3);
        self->screencopy = bind<zwlr_screencopy_manager_v1>(
            registry, name, &zwlr_screencopy_manager_v1_interface, version, 3);
    } else if (which == ext_session_lock_manager_v1_interface.name && !self->sessionLock) {
        self->sessionLock = bind<ext_session_lock_manager_v1>(
            registry, name, &ext_session_lock_manager_v1_interface, version, 1);
    } else if (which == zwlr_layer_shell_v1_interface.name && !self->layerShell) {
        self->layerShell =
            bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 4);
    } else if (which == wp_viewporter_interface.name && !self->viewporter) {
        self->viewporter =
            bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    } else if (which == zwlr_input_inhibit_manager_v1_interface.name && !self->inputInhibitor) {
        self->inputInhibitor = bind<zwlr_input_inhibit_manager_v1>(
            registry, name, &zwlr_input_inhibit_manager_v1_interface, version, 1);
    }
}

void Connection::addOutput(std::uint32_t name, std::uint32_t version) {
    auto output = std::make_unique<Output>();
    output->globalName = name;
    output->connection = this;
    output->output = bind<wl_output>(registry_, name, &wl_output_interface, version, 4);
    static const wl_output_listener listener{&OutputEvents::geometry, &OutputEvents::mode,
                                             &OutputEvents::done,     &OutputEvents::scale,
                                             &OutputEvents::name,     &OutputEvents::description};
    wl_output_add_listener(output->output, &listener, output.get());
    // Before version 2 there is no `done`: what the first events say is all there is.
    if (version < 2) output->wlDone = true;
    describeWithXdg(*output);
    outputs_.push_back(std::move(output));
}

void Connection::describeWithXdg(Output& output) {
    if (!xdgOutputs || output.xdgOutput) return;
    output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputs, output.output);
    static const zxdg_output_v1_listener listener{
        &OutputEvents::xdgPosition, &OutputEvents::xdgSize, &OutputEvents::xdgDone,
        &OutputEvents::xdgName, &OutputEvents::xdgDescription};
    zxdg_output_v1_add_listener(output.xdgOutput, &listener, &output);
}

void Connection::maybeAnnounce(Output& output) {
    // xdg-output 3 sends its description ahead of wl_output's done, and no done of its own.
    const bool xdgComplete =
        !output.xdgOutput || output.xdgDone || zxdg_output_v1_get_version(output.xdgOutput) >= 3;
    if (!output.wlDone || !xdgComplete) return;
    if (!output.xdgOutput || output.logicalWidth <= 0 || output.logicalHeight <= 0) {
        const int turned = output.transform % 2;
        output.logicalWidth = (turned ? output.modeHeight : output.modeWidth) / output.scale;
        output.logicalHeight = (turned ? output.modeWidth : output.modeHeight) / output.scale;
    }
    if (output.announced) return;
    output.announced = true;
    if (onOutputAdded) onOutputAdded(output);
}

void Connection::globalRemove(void* data, wl_registry*, std::uint32_t name) {
    auto* self = static_cast<Connection*>(data);
    auto it = std::find_if(self->outputs_.begin(), self->outputs_.end(),
                           [name](const auto& output) { return output->globalName == name; });
    if (it == self->outputs_.end()) return;
    std::unique_ptr<Output> gone = std::move(*it);
    self->outputs_.erase(it);
    if (gone->announced && self->onOutputRemoved) self->onOutputRemoved(*gone);
    if (gone->xdgOutput) zxdg_output_v1_destroy(gone->xdgOutput);
    if (wl_output_get_version(gone->output) >= 3)
        wl_output_release(gone->output);
    else
        wl_output_destroy(gone->output);
}

std::vector<Output*> Connection::outputs() const {
    std::vector<Output*> ready;
    for (const auto& output : outputs_)
        if (output->announced) ready.push_back(output.get());
    return ready;
}

void Connection::dropScreencopy() {
    if (screencopy) zwlr_screencopy_manager_v1_destroy(screencopy);
    screencopy = nullptr;
    screencopyVersion = 0;
}

bool Connection::roundtrip() { return wl_display_roundtrip(display_) >= 0; }

bool Connection::flush() {
    if (wl_display_flush(display_) >= 0) return true;
    return errno == EAGAIN;
}

bool Connection::dispatchPending() {
    // The usual reading of a connection that an outside loop watches.
    while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0) return false;
    }
    if (!flush()) {
        wl_display_cancel_read(display_);
        return false;
    }
    if (wl_display_read_events(display_) < 0) return false;
    return wl_display_dispatch_pending(display_) >= 0;
}

bool Connection::dispatchWithin(std::chrono::milliseconds wait) {
    while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0) return false;
    }
    if (!flush()) {
        wl_display_cancel_read(display_);
        return false;
    }
    pollfd readable{fd(), POLLIN, 0};
    int ready;
    do {
        ready = poll(&readable, 1, static_cast<int>(std::max<std::int64_t>(0, wait.count())));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) {
        wl_display_cancel_read(display_);
        return ready == 0;
    }
    if (wl_display_read_events(display_) < 0) return false;
    return wl_display_dispatch_pending(display_) >= 0;
}

std::string Connection::lostReason() const {
    const int code = wl_display_get_error(display_);
    if (code == EPROTO) {
        const wl_interface* interface = nullptr;
        std::uint32_t id = 0;
        const std::uint32_t protocolCode = wl_display_get_protocol_error(display_, &interface, &id);
        return std::string("protocol error ") + std::to_string(protocolCode) + " on " +
               (interface ? interface->name : "an object");
    }
    return code ? std::strerror(code) : "the connection was closed";
}

}  // namespace vorel::wayland
