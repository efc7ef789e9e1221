#pragma once
// The compositor's seat as the Wayland saver reads it: the keyboard through the compositor's own
// keymap (xkbcommon: every group, dead keys, Compose), with key repeat as the compositor asks for
// it, and the pointer, with no cursor over the saver. It decides nothing: each key and each move
// goes to the shell, which hands it to the lock session.
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "qt/saver/key_translator.h"

struct wl_seat;
struct wl_keyboard;
struct wl_pointer;
struct wl_surface;
struct wl_array;

namespace vorel::qt {

class WaylandSeat final : public QObject {
  public:
    struct Listener {
        std::function<void(const TranslatedKey&)> key;  // pressed, or repeated
        // The pointer at (x, y), in logical pixels of the surface it is over.
        std::function<void(wl_surface*, double x, double y)> moved;
    };
    // `locale` picks the compose table.
    WaylandSeat(wl_seat* seat, std::string locale, Listener listener);
    ~WaylandSeat() override;
    WaylandSeat(const WaylandSeat&) = delete;
    WaylandSeat& operator=(const WaylandSeat&) = delete;

    // A dead key pressed before a prompt closed must not change the next prompt's first letter.
    void resetCompose();
    // The surface is going: the pointer is over nothing of ours until it enters another.
    void forget(wl_surface* surface);
    // Lets go of the keyboard and the pointer; what the compositor still says is ignored.
    void release();

  private:
    void pressed(std::uint32_t keycode);

    static void capabilities(void* data, wl_seat*, std::uint32_t capabilities);
    static void name(void*, wl_seat*, const char*) {}
    static void keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                       std::uint32_t size);
    static void keyboardEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
    static void keyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*);
    static void key(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t time,
                    std::uint32_t key, std::uint32_t state);
    static void modifiers(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t depressed,
                          std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    static void repeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay);
    static void pointerEnter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface,
                             std::int32_t x, std::int32_t y);
    static void pointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*);
    static void pointerMotion(void* data, wl_pointer*, std::uint32_t time, std::int32_t x,
                              std::int32_t y);
    static void pointerButton(void*, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
                              std::uint32_t) {}
    static void pointerAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, std::int32_t) {}
    static void pointerFrame(void*, wl_pointer*) {}
    static void pointerAxisSource(void*, wl_pointer*, std::uint32_t) {}
    static void pointerAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
    static void pointerAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
    static void pointerAxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

    Listener listener_;
    std::string locale_;
    bool released_ = false;
    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    wl_surface* pointerOver_ = nullptr;
    std::unique_ptr<KeyTranslator> keys_;
    // Key repeat, as the compositor asks for it.
    QTimer repeat_;
    std::uint32_t repeatKey_ = 0;
    int repeatRate_ = 25;
    int repeatDelay_ = 600;
};

}  // namespace vorel::qt
