#pragma once
// Turns the key codes the guard forwards into Qt key events, with the user's own keyboard
// layout as the X server knows it (xkbcommon), since the events never pass through Qt's own
// X11 input handling.
#include <QString>
#include <Qt>
#include <cstdint>
#include <memory>

namespace vorel::qt {

struct TranslatedKey {
    int key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

class KeyTranslator final {
  public:
    // connection: the application's xcb_connection_t. Without a keymap every key still counts
    // as a key, but carries no text.
    explicit KeyTranslator(void* connection);
    ~KeyTranslator();
    KeyTranslator(const KeyTranslator&) = delete;
    KeyTranslator& operator=(const KeyTranslator&) = delete;

    bool hasKeymap() const;
    // state: the core modifier and group bits of the X key event.
    TranslatedKey translate(std::uint32_t keycode, std::uint32_t state) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vorel::qt
