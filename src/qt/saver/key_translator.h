#pragma once
// Turns the key codes the guard forwards into Qt key events, as the user's desktop would read the
// same keys: the X server's keymap with every layout (the group in force travels in each event's
// state), followed when it changes while the saver runs, and the locale's compose table for dead
// keys and the Compose key (xkbcommon). The events never pass through Qt's own X11 input
// handling, so none of this comes for free.
#include <QString>
#include <Qt>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vorel::qt {

struct TranslatedKey {
    int key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// What the user should know before typing a password: whether Caps Lock is on, and which
// layout is in force when there is more than one (its name as the keymap gives it, else empty).
struct KeyboardState {
    bool capsLock = false;
    QString layout;
    bool operator==(const KeyboardState&) const = default;
};

// Which keymap to compile when there is no X server to ask (tests, and nothing else).
struct KeymapNames {
    std::string layout;  // "us,de"
    std::string variant;
    std::string options;  // "compose:ralt"
};

class KeyTranslator final {
  public:
    // connection: the application's xcb_connection_t; locale: whose compose table to use
    // (setlocale's LC_CTYPE). Without a keymap every key still counts as a key, but carries no
    // text.
    KeyTranslator(void* connection, const std::string& locale);
    // A keymap compiled from rule names, with the locale's compose table (empty: none).
    KeyTranslator(const KeymapNames& names, const std::string& locale);
    // A keymap a Wayland compositor sent (wl_keyboard's keymap, XKB text), with the locale's
    // compose table.
    KeyTranslator(std::string_view keymapText, const std::string& locale);
    ~KeyTranslator();
    KeyTranslator(const KeyTranslator&) = delete;
    KeyTranslator& operator=(const KeyTranslator&) = delete;

    bool hasKeymap() const;
    bool hasComposeTable() const;
    // Offered every event of the connection (an xcb_generic_event_t); true when it was the
    // server's news of a new keymap (another keyboard, setxkbmap), which is then read again.
    bool handleXEvent(const void* event);
    // state: the modifier and group bits of the X key event. A key that starts or continues a
    // compose sequence carries no text; the one that completes it carries the composed text.
    TranslatedKey translate(std::uint32_t keycode, std::uint32_t state);
    // A Wayland compositor's keymap, sent again (another keyboard, another layout); one that
    // cannot be read keeps the one before.
    void useKeymapText(std::string_view keymapText);
    // wl_keyboard.modifiers: the state the next keys are read in, kept until the next news.
    void setModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                      std::uint32_t group);
    // A key of the compositor's keymap (the evdev code plus 8), in that state.
    TranslatedKey translateKey(std::uint32_t keycode);
    // Whether the keymap repeats this key when held.
    bool repeats(std::uint32_t keycode) const;
    // Forgets a sequence half typed.
    void resetCompose();

    // The keyboard's state as the server last reported it (from a keymap without a server:
    // Caps Lock off, the first layout).
    KeyboardState keyboardState() const;
    // Called now and whenever that state changes (Caps Lock pressed, the layout switched, a new
    // keymap), from handleXEvent().
    void onKeyboardStateChanged(std::function<void(const KeyboardState&)> changed);

  private:
    TranslatedKey translateInState(std::uint32_t keycode, Qt::KeyboardModifiers modifiers);
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vorel::qt
