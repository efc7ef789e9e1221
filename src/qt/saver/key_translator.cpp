#include "qt/saver/key_translator.h"

#include <xcb/xcb.h>
// The XKB header names a field "explicit", which C++ reserves.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <QChar>
#include <cstring>

#include "x11/xcb_reply.h"

namespace vorel::qt {

struct KeyTranslator::State {
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    xkb_compose_table* composeTable = nullptr;
    xkb_compose_state* compose = nullptr;
    // The server's keyboard, when the keymap comes from one.
    xcb_connection_t* connection = nullptr;
    std::int32_t device = -1;
    std::uint8_t xkbEventBase = 0;
    // The server's keyboard state, apart from the state each key event carries.
    std::uint8_t lockedMods = 0;
    std::uint32_t group = 0;
    KeyboardState reported;
    std::function<void(const KeyboardState&)> changed;

    ~State() {
        if (compose) xkb_compose_state_unref(compose);
        if (composeTable) xkb_compose_table_unref(composeTable);
        dropKeymap();
        if (context) xkb_context_unref(context);
    }
    void dropKeymap() {
        if (state) xkb_state_unref(state);
        if (keymap) xkb_keymap_unref(keymap);
        state = nullptr;
        keymap = nullptr;
    }
    void useKeymap(xkb_keymap* fresh) {
        // A keymap that cannot be read keeps the one before: typing with yesterday's layout beats
        // typing nothing at all.
        if (!fresh) return;
        xkb_state* freshState = xkb_state_new(fresh);
        if (!freshState) {
            xkb_keymap_unref(fresh);
            return;
        }
        dropKeymap();
        keymap = fresh;
        state = freshState;
        // A sequence begun on the old keymap means nothing on the new one.
        if (compose) xkb_compose_state_reset(compose);
    }
    void readServerKeymap() {
        if (!context || !connection || device < 0) return;
        useKeymap(xkb_x11_keymap_new_from_device(context, connection, device,
                                                 XKB_KEYMAP_COMPILE_NO_FLAGS));
    }
    KeyboardState keyboardState() const {
        KeyboardState now;
        now.capsLock = (lockedMods & XCB_MOD_MASK_LOCK) != 0;
        if (keymap && xkb_keymap_num_layouts(keymap) > 1) {
            const char* name = xkb_keymap_layout_get_name(keymap, group);
            now.layout = QString::fromUtf8(name ? name : "");
            // A layout without a name still is one of several: its number, from one.
            if (now.layout.isEmpty()) now.layout = QString::number(group + 1);
        }
        return now;
    }
    void tellIfChanged() {
        const KeyboardState now = keyboardState();
        if (now == reported) return;
        reported = now;
        if (changed) changed(reported);
    }
    void readServerState() {
        if (!connection || device < 0) return;
        const x11::Reply<xcb_xkb_get_state_reply_t> reply(xcb_xkb_get_state_reply(
            connection, xcb_xkb_get_state(connection, static_cast<xcb_xkb_device_spec_t>(device)),
            nullptr));
        if (!reply) return;
        lockedMods = reply->lockedMods;
        group = reply->group;
    }
    void useComposeTable(xkb_compose_table* table) {
        composeTable = table;
        if (composeTable) compose = xkb_compose_state_new(composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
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
    {XKB_KEY_Multi_key, Qt::Key_Multi_key},
};

Qt::KeyboardModifiers modifiersOf(std::uint32_t state) {
    Qt::KeyboardModifiers modifiers;
    if (state & XCB_MOD_MASK_SHIFT) modifiers |= Qt::ShiftModifier;
    if (state & XCB_MOD_MASK_CONTROL) modifiers |= Qt::ControlModifier;
    if (state & XCB_MOD_MASK_1) modifiers |= Qt::AltModifier;
    if (state & XCB_MOD_MASK_4) modifiers |= Qt::MetaModifier;
    return modifiers;
}

// What a key means to the saver and the prompt, from its keysym alone.
int qtKeyOf(xkb_keysym_t sym) {
    for (const Named& named : kNamed) {
        if (named.sym == sym) return named.key;
    }
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F35)
        return Qt::Key_F1 + static_cast<int>(sym - XKB_KEY_F1);
    const std::uint32_t code = xkb_keysym_to_utf32(sym);
    if (code == 0) return Qt::Key_unknown;
    // Qt names a letter key by its upper case, whatever the shift state.
    return code <= 0xFFFF ? static_cast<int>(QChar::toUpper(code)) : static_cast<int>(code);
}

bool isNamed(xkb_keysym_t sym) {
    for (const Named& named : kNamed) {
        if (named.sym == sym) return true;
    }
    return sym >= XKB_KEY_F1 && sym <= XKB_KEY_F35;
}

}  // namespace

KeyTranslator::KeyTranslator(void* connection, const std::string& locale)
    : state_(std::make_unique<State>()) {
    auto* c = static_cast<xcb_connection_t*>(connection);
    if (!c) return;
    state_->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!state_->context) return;
    state_->useComposeTable(xkb_compose_table_new_from_locale(
        state_->context, locale.empty() ? "C" : locale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS));
    if (!xkb_x11_setup_xkb_extension(
            c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &state_->xkbEventBase, nullptr))
        return;
    state_->device = xkb_x11_get_core_keyboard_device_id(c);
    if (state_->device < 0) return;
    state_->connection = c;
    // The server tells this client of every new keymap from now on; the keymap read below is
    // then never older than the news.
    // And of every change of its state: Caps Lock and the layout in force are shown in the
    // prompt.
    constexpr std::uint16_t kEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                                      XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                      XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    constexpr std::uint16_t kMapParts =
        XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
        XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
        XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events(c, static_cast<xcb_xkb_device_spec_t>(state_->device), kEvents, 0,
                          kEvents, kMapParts, kMapParts, nullptr);
    xcb_flush(c);
    state_->readServerKeymap();
    state_->readServerState();
    state_->reported = state_->keyboardState();
}

KeyTranslator::KeyTranslator(const KeymapNames& names, const std::string& locale)
    : state_(std::make_unique<State>()) {
    state_->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!state_->context) return;
    const xkb_rule_names rules{"evdev", "pc105", names.layout.c_str(), names.variant.c_str(),
                               names.options.c_str()};
    state_->useKeymap(
        xkb_keymap_new_from_names(state_->context, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!locale.empty()) {
        state_->useComposeTable(xkb_compose_table_new_from_locale(state_->context, locale.c_str(),
                                                                  XKB_COMPOSE_COMPILE_NO_FLAGS));
    }
    state_->reported = state_->keyboardState();
}

KeyTranslator::~KeyTranslator() = default;

bool KeyTranslator::hasKeymap() const { return state_->state != nullptr; }
bool KeyTranslator::hasComposeTable() const { return state_->compose != nullptr; }

void KeyTranslator::resetCompose() {
    if (state_->compose) xkb_compose_state_reset(state_->compose);
}

KeyboardState KeyTranslator::keyboardState() const { return state_->reported; }

void KeyTranslator::onKeyboardStateChanged(std::function<void(const KeyboardState&)> changed) {
    state_->changed = std::move(changed);
    if (state_->changed) state_->changed(state_->reported);
}

bool KeyTranslator::handleXEvent(const void* event) {
    if (!state_->connection || !event || !state_->xkbEventBase) return false;
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    // Only the server's own news: a forged copy (XSendEvent sets the top bit) would otherwise
    // make every client that can reach the window a cause of keymap reloads.
    if (generic->response_type != state_->xkbEventBase) return false;
    // Every XKB event starts alike: the kind of news, then the time and the device.
    const auto* news = reinterpret_cast<const xcb_xkb_map_notify_event_t*>(event);
    if (news->deviceID != state_->device) return false;
    if (news->xkbType == XCB_XKB_STATE_NOTIFY) {
        const auto* now = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
        state_->lockedMods = now->lockedMods;
        state_->group = now->group;
        state_->tellIfChanged();
        return false;
    }
    if (news->xkbType != XCB_XKB_NEW_KEYBOARD_NOTIFY && news->xkbType != XCB_XKB_MAP_NOTIFY)
        return false;
    state_->readServerKeymap();
    state_->tellIfChanged();
    return true;
}

TranslatedKey KeyTranslator::translate(std::uint32_t keycode, std::uint32_t state) {
    if (!state_->state) {
        TranslatedKey result;
        result.modifiers = modifiersOf(state);
        return result;
    }
    // The event carries the modifiers and the layout group in force: they are the whole state.
    xkb_state_update_mask(state_->state, state & 0xFF, 0, 0, 0, 0, (state >> 13) & 3);
    return translateInState(keycode, modifiersOf(state));
}

KeyTranslator::KeyTranslator(std::string_view keymapText, const std::string& locale)
    : state_(std::make_unique<State>()) {
    state_->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!state_->context) return;
    useKeymapText(keymapText);
    state_->useComposeTable(xkb_compose_table_new_from_locale(
        state_->context, locale.empty() ? "C" : locale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS));
}

void KeyTranslator::useKeymapText(std::string_view keymapText) {
    if (!state_->context || keymapText.empty()) return;
    state_->useKeymap(xkb_keymap_new_from_buffer(state_->context, keymapText.data(),
                                                 keymapText.size(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                 XKB_KEYMAP_COMPILE_NO_FLAGS));
}

void KeyTranslator::setModifiers(std::uint32_t depressed, std::uint32_t latched,
                                 std::uint32_t locked, std::uint32_t group) {
    if (state_->state)
        xkb_state_update_mask(state_->state, depressed, latched, locked, 0, 0, group);
}

bool KeyTranslator::repeats(std::uint32_t keycode) const {
    return state_->keymap && xkb_keymap_key_repeats(state_->keymap, keycode);
}

TranslatedKey KeyTranslator::translateKey(std::uint32_t keycode) {
    Qt::KeyboardModifiers modifiers;
    if (state_->state) {
        // The compositor's keymap names its modifiers; their bits are its own.
        const auto active = [this](const char* name) {
            return xkb_state_mod_name_is_active(state_->state, name, XKB_STATE_MODS_EFFECTIVE) > 0;
        };
        if (active(XKB_MOD_NAME_SHIFT)) modifiers |= Qt::ShiftModifier;
        if (active(XKB_MOD_NAME_CTRL)) modifiers |= Qt::ControlModifier;
        if (active(XKB_MOD_NAME_ALT)) modifiers |= Qt::AltModifier;
        if (active(XKB_MOD_NAME_LOGO)) modifiers |= Qt::MetaModifier;
    }
    if (!state_->state) return TranslatedKey{Qt::Key_unknown, modifiers, {}};
    return translateInState(keycode, modifiers);
}

TranslatedKey KeyTranslator::translateInState(std::uint32_t keycode,
                                              Qt::KeyboardModifiers modifiers) {
    TranslatedKey result;
    result.modifiers = modifiers;
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state_->state, keycode);
    result.key = qtKeyOf(sym);
    const bool shortcut = result.modifiers & (Qt::ControlModifier | Qt::MetaModifier);

    if (state_->compose && !shortcut &&
        xkb_compose_state_feed(state_->compose, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
        switch (xkb_compose_state_get_status(state_->compose)) {
            case XKB_COMPOSE_COMPOSING:
                // A dead key or the Compose key: nothing to type yet, but still a key.
                result.key = Qt::Key_unknown;
                return result;
            case XKB_COMPOSE_COMPOSED: {
                char text[64] = {};
                xkb_compose_state_get_utf8(state_->compose, text, sizeof text);
                const xkb_keysym_t composed = xkb_compose_state_get_one_sym(state_->compose);
                xkb_compose_state_reset(state_->compose);
                if (composed != XKB_KEY_NoSymbol) result.key = qtKeyOf(composed);
                result.text = QString::fromUtf8(text);
                std::memset(text, 0, sizeof text);
                return result;
            }
            case XKB_COMPOSE_CANCELLED:
                // As the desktop's own input: the sequence is dropped, the key that broke it
                // counts as itself (Enter still submits, a letter is still typed).
                xkb_compose_state_reset(state_->compose);
                break;
            case XKB_COMPOSE_NOTHING:
                break;
        }
    }
    if (isNamed(sym) || shortcut || result.key == Qt::Key_unknown) return result;
    char text[64] = {};
    xkb_state_key_get_utf8(state_->state, keycode, text, sizeof text);
    result.text = QString::fromUtf8(text);
    std::memset(text, 0, sizeof text);
    return result;
}

}  // namespace vorel::qt
