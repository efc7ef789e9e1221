#include "qt/saver/key_translator.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <QChar>

namespace vorel::qt {

struct KeyTranslator::State {
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    ~State() {
        if (state) xkb_state_unref(state);
        if (keymap) xkb_keymap_unref(keymap);
        if (context) xkb_context_unref(context);
    }
};

namespace {

struct Named {
    xkb_keysym_t sym;
    int key;
};

// Keys without text that the saver or the prompt tell apart, or that should not look like text.
constexpr Named kNamed[] = {
    {XKB_KEY_Return, Qt::Key_Return},
    {XKB_KEY_KP_Enter, Qt::Key_Enter},
    {XKB_KEY_Escape, Qt::Key_Escape},
    {XKB_KEY_BackSpace, Qt::Key_Backspace},
    {XKB_KEY_Tab, Qt::Key_Tab},
    {XKB_KEY_ISO_Left_Tab, Qt::Key_Backtab},
    {XKB_KEY_Delete, Qt::Key_Delete},
    {XKB_KEY_Insert, Qt::Key_Insert},
    {XKB_KEY_Home, Qt::Key_Home},
    {XKB_KEY_End, Qt::Key_End},
    {XKB_KEY_Left, Qt::Key_Left},
    {XKB_KEY_Right, Qt::Key_Right},
    {XKB_KEY_Up, Qt::Key_Up},
    {XKB_KEY_Down, Qt::Key_Down},
    {XKB_KEY_Prior, Qt::Key_PageUp},
    {XKB_KEY_Next, Qt::Key_PageDown},
    {XKB_KEY_Shift_L, Qt::Key_Shift},
    {XKB_KEY_Shift_R, Qt::Key_Shift},
    {XKB_KEY_Control_L, Qt::Key_Control},
    {XKB_KEY_Control_R, Qt::Key_Control},
    {XKB_KEY_Alt_L, Qt::Key_Alt},
    {XKB_KEY_Alt_R, Qt::Key_Alt},
    {XKB_KEY_Meta_L, Qt::Key_Meta},
    {XKB_KEY_Meta_R, Qt::Key_Meta},
    {XKB_KEY_Super_L, Qt::Key_Meta},
    {XKB_KEY_Super_R, Qt::Key_Meta},
    {XKB_KEY_ISO_Level3_Shift, Qt::Key_AltGr},
    {XKB_KEY_Caps_Lock, Qt::Key_CapsLock},
    {XKB_KEY_Num_Lock, Qt::Key_NumLock},
};

Qt::KeyboardModifiers modifiersOf(std::uint32_t state) {
    Qt::KeyboardModifiers modifiers;
    if (state & XCB_MOD_MASK_SHIFT) modifiers |= Qt::ShiftModifier;
    if (state & XCB_MOD_MASK_CONTROL) modifiers |= Qt::ControlModifier;
    if (state & XCB_MOD_MASK_1) modifiers |= Qt::AltModifier;
    if (state & XCB_MOD_MASK_4) modifiers |= Qt::MetaModifier;
    return modifiers;
}

}  // namespace

KeyTranslator::KeyTranslator(void* connection) : state_(std::make_unique<State>()) {
    auto* c = static_cast<xcb_connection_t*>(connection);
    if (!c) return;
    if (!xkb_x11_setup_xkb_extension(
            c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return;
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(c);
    if (device < 0) return;
    state_->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!state_->context) return;
    state_->keymap =
        xkb_x11_keymap_new_from_device(state_->context, c, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (state_->keymap) state_->state = xkb_state_new(state_->keymap);
}

KeyTranslator::~KeyTranslator() = default;

bool KeyTranslator::hasKeymap() const { return state_->state != nullptr; }

TranslatedKey KeyTranslator::translate(std::uint32_t keycode, std::uint32_t state) const {
    TranslatedKey result;
    result.modifiers = modifiersOf(state);
    if (!state_->state) return result;
    // The event carries the modifiers and the group in force: they are the whole state here.
    xkb_state_update_mask(state_->state, state & 0xFF, 0, 0, 0, 0, (state >> 13) & 3);
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state_->state, keycode);
    for (const Named& named : kNamed) {
        if (named.sym == sym) {
            result.key = named.key;
            return result;
        }
    }
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F35) {
        result.key = Qt::Key_F1 + static_cast<int>(sym - XKB_KEY_F1);
        return result;
    }
    const std::uint32_t code = xkb_keysym_to_utf32(sym);
    if (code == 0) return result;
    // Qt names a letter key by its upper case, whatever the shift state.
    result.key = code <= 0xFFFF ? QChar::toUpper(code) : static_cast<int>(code);
    char text[64] = {};
    if (!(result.modifiers & (Qt::ControlModifier | Qt::MetaModifier))) {
        xkb_state_key_get_utf8(state_->state, keycode, text, sizeof text);
        result.text = QString::fromUtf8(text);
    }
    return result;
}

}  // namespace vorel::qt
