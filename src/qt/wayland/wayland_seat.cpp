#include "qt/wayland/wayland_seat.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace vorel::qt {

WaylandSeat::WaylandSeat(wl_seat* seat, std::string locale, Listener listener)
    : listener_(std::move(listener)), locale_(std::move(locale)) {
    repeat_.setTimerType(Qt::PreciseTimer);
    connect(&repeat_, &QTimer::timeout, this, [this] {
        repeat_.start(std::max(1, 1000 / std::max(1, repeatRate_)));
        pressed(repeatKey_);
    });
    static const wl_seat_listener seatListener{&capabilities, &name};
    wl_seat_add_listener(seat, &seatListener, this);
}

WaylandSeat::~WaylandSeat() { release(); }

void WaylandSeat::resetCompose() {
    if (keys_) keys_->resetCompose();
}

void WaylandSeat::forget(wl_surface* surface) {
    if (pointerOver_ == surface) pointerOver_ = nullptr;
}

void WaylandSeat::release() {
    released_ = true;
    repeat_.stop();
    if (keyboard_) wl_keyboard_release(keyboard_);
    keyboard_ = nullptr;
    if (pointer_) wl_pointer_release(pointer_);
    pointer_ = nullptr;
    pointerOver_ = nullptr;
}

void WaylandSeat::pressed(std::uint32_t keycode) {
    const TranslatedKey key = keys_ ? keys_->translateKey(keycode) : TranslatedKey{};
    listener_.key(key);
}

void WaylandSeat::capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    auto* self = static_cast<WaylandSeat*>(data);
    if (self->released_) return;
    const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    if (keyboard && !self->keyboard_) {
        self->keyboard_ = wl_seat_get_keyboard(seat);
        static const wl_keyboard_listener listener{&keymap, &keyboardEnter, &keyboardLeave,
                                                   &key,    &modifiers,     &repeatInfo};
        wl_keyboard_add_listener(self->keyboard_, &listener, self);
    } else if (!keyboard && self->keyboard_) {
        wl_keyboard_release(self->keyboard_);
        self->keyboard_ = nullptr;
        self->repeat_.stop();
    }
    if (pointer && !self->pointer_) {
        self->pointer_ = wl_seat_get_pointer(seat);
        static const wl_pointer_listener listener{
            &pointerEnter,        &pointerLeave,       &pointerMotion,     &pointerButton,
            &pointerAxis,         &pointerFrame,       &pointerAxisSource, &pointerAxisStop,
            &pointerAxisDiscrete, &pointerAxisValue120};
        wl_pointer_add_listener(self->pointer_, &listener, self);
    } else if (!pointer && self->pointer_) {
        wl_pointer_release(self->pointer_);
        self->pointer_ = nullptr;
        self->pointerOver_ = nullptr;
    }
}

void WaylandSeat::keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                         std::uint32_t size) {
    auto* self = static_cast<WaylandSeat*>(data);
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0 || size > (64u << 20)) {
        close(fd);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED) return;
    // The text ends with its NUL.
    const std::string_view keymap(static_cast<const char*>(text),
                                  strnlen(static_cast<const char*>(text), size));
    if (!self->keys_)
        self->keys_ = std::make_unique<KeyTranslator>(keymap, self->locale_);
    else
        self->keys_->useKeymapText(keymap);
    munmap(text, size);
}

void WaylandSeat::keyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
    static_cast<WaylandSeat*>(data)->repeat_.stop();
}

void WaylandSeat::modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                            std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    auto* self = static_cast<WaylandSeat*>(data);
    if (self->keys_) self->keys_->setModifiers(depressed, latched, locked, group);
}

void WaylandSeat::repeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
    auto* self = static_cast<WaylandSeat*>(data);
    self->repeatRate_ = rate;
    self->repeatDelay_ = delay;
}

void WaylandSeat::key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
                      std::uint32_t state) {
    auto* self = static_cast<WaylandSeat*>(data);
    if (self->released_) return;
    const std::uint32_t keycode = key + 8;  // evdev to XKB
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED) {
        if (keycode == self->repeatKey_) self->repeat_.stop();
        return;
    }
    self->repeat_.stop();
    self->pressed(keycode);
    if (self->released_) return;
    if (self->repeatRate_ > 0 && self->keys_ && self->keys_->repeats(keycode)) {
        self->repeatKey_ = keycode;
        self->repeat_.start(std::max(self->repeatDelay_, 1));
    }
}

void WaylandSeat::pointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial,
                               wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    auto* self = static_cast<WaylandSeat*>(data);
    // No pointer over the saver.
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    self->pointerOver_ = surface;
    pointerMotion(data, pointer, 0, x, y);
}

void WaylandSeat::pointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
    static_cast<WaylandSeat*>(data)->forget(surface);
}

void WaylandSeat::pointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x,
                                wl_fixed_t y) {
    auto* self = static_cast<WaylandSeat*>(data);
    if (self->released_ || !self->pointerOver_) return;
    self->listener_.moved(self->pointerOver_, wl_fixed_to_double(x), wl_fixed_to_double(y));
}

}  // namespace vorel::qt
