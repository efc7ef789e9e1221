// What the lock makes of keys, on keymaps compiled from the system's own rules: every layout of a
// two-layout keymap, dead keys, the Compose key, and the keys that must keep their meaning while a
// sequence is half typed. The keycodes are the evdev ones every Linux X server uses.
#include "qt/saver/key_translator.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using vorel::qt::KeymapNames;
using vorel::qt::KeyTranslator;

// Physical keys, by their XKB names.
enum Key : std::uint32_t {
    AD01 = 24,  // Q
    AD03 = 26,  // E
    AD06 = 29,  // Y
    AD08 = 31,  // I
    AD11 = 34,  // [ on us; dead circumflex on fr
    AC01 = 38,  // A
    AC02 = 39,  // S
    AC11 = 48,  // ' on us; dead acute on us(intl)
    AE12 = 21,  // = on us; dead acute on de
    AB03 = 54,  // C
    AB10 = 61,  // / on us
    SPCE = 65,
    RTRN = 36,
    RALT = 108,
    LFSH = 50,
};

constexpr std::uint32_t kShift = 1;
constexpr std::uint32_t kLock = 2;
constexpr std::uint32_t kControl = 4;
// The second layout, as XKB puts the group into a key event's state.
constexpr std::uint32_t kSecondGroup = 1u << 13;

struct Press {
    std::uint32_t key;
    std::uint32_t state = 0;
};

struct Typing {
    const char* what;
    KeymapNames keymap;
    std::vector<Press> keys;
    const char* typed;  // UTF-8, what the desktop's text field shows for the same keys
};

std::string typeWith(KeyTranslator& keys, const std::vector<Press>& presses) {
    QString text;
    for (const Press& press : presses) text += keys.translate(press.key, press.state).text;
    return text.toStdString();
}

class KeyTranslatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The system's table for a UTF-8 locale, not whatever the developer keeps in ~/.XCompose.
        setenv("XCOMPOSEFILE", "/nonexistent", 1);
        setenv("XLOCALEDIR", "/usr/share/X11/locale", 1);
    }
};

TEST_F(KeyTranslatorTest, TypesWhatTheDesktopTypes) {
    const std::vector<Typing> cases = {
        {"first of two layouts", {"us,ru", "", ""}, {{AD01}, {AC01}}, "qa"},
        {"second of two layouts",
         {"us,ru", "", ""},
         {{AD01, kSecondGroup}, {AC01, kSecondGroup}},
         "йф"},
        {"second layout, shifted", {"us,ru", "", ""}, {{AD01, kSecondGroup | kShift}}, "Й"},
        {"second layout's punctuation", {"ru,us", "", ""}, {{AB10, kSecondGroup}}, "/"},
        {"us,de: the second swaps Y and Z",
         {"us,de", "", ""},
         {{AD06}, {AD06, kSecondGroup}},
         "yz"},
        {"Caps Lock", {"us", "", ""}, {{AC01, kLock}}, "A"},
        {"de: dead acute, then e", {"de", "", ""}, {{AE12}, {AD03}}, "é"},
        {"de: dead acute on the second layout",
         {"us,de", "", ""},
         {{AE12, kSecondGroup}, {AD03, kSecondGroup}},
         "é"},
        {"fr: dead circumflex, then e", {"fr", "", ""}, {{AD11}, {AD03}}, "ê"},
        {"us(intl): dead acute, then space, is the apostrophe",
         {"us", "intl", ""},
         {{AD08}, {AC11}, {SPCE}, {AC02}},
         "i's"},
        {"us(intl): dead acute, then c", {"us", "intl", ""}, {{AC11}, {AB03}}, "ć"},
        {"Compose key, apostrophe, e", {"us", "", "compose:ralt"}, {{RALT}, {AC11}, {AD03}}, "é"},
        {"Compose key, o, c", {"us", "", "compose:ralt"}, {{RALT}, {32}, {AB03}}, "©"},
        {"a sequence that goes nowhere drops the dead key, keeps the letter",
         {"de", "", ""},
         {{AE12}, {AD01}},
         "q"},
        {"shift between the dead key and the letter",
         {"de", "", ""},
         {{AE12}, {LFSH}, {AD03, kShift}},
         "É"},
    };
    for (const Typing& c : cases) {
        KeyTranslator keys(c.keymap, "C.UTF-8");
        ASSERT_TRUE(keys.hasKeymap()) << c.what;
        ASSERT_TRUE(keys.hasComposeTable()) << c.what;
        EXPECT_EQ(typeWith(keys, c.keys), c.typed) << c.what;
    }
}

TEST_F(KeyTranslatorTest, KeysThatActKeepTheirMeaningInASequence) {
    KeyTranslator keys(KeymapNames{"de", "", ""}, "C.UTF-8");
    ASSERT_TRUE(keys.hasKeymap());
    // A dead key is still a key (it asks for the prompt), but types nothing yet.
    const auto dead = keys.translate(AE12, 0);
    EXPECT_TRUE(dead.text.isEmpty());
    EXPECT_EQ(dead.key, Qt::Key_unknown);
    // Enter in the middle of a sequence still submits, and the sequence is gone after it.
    const auto enter = keys.translate(RTRN, 0);
    EXPECT_EQ(enter.key, Qt::Key_Return);
    EXPECT_TRUE(enter.text.isEmpty());
    EXPECT_EQ(keys.translate(AD03, 0).text, QStringLiteral("e"));
    // A reset forgets a half-typed sequence.
    keys.translate(AE12, 0);
    keys.resetCompose();
    EXPECT_EQ(keys.translate(AD03, 0).text, QStringLiteral("e"));
}

TEST_F(KeyTranslatorTest, ShortcutsCarryNoText) {
    KeyTranslator keys(KeymapNames{"us,ru", "", ""}, "C.UTF-8");
    const auto killLine = keys.translate(30, kControl);  // U
    EXPECT_EQ(killLine.key, Qt::Key_U);
    EXPECT_TRUE(killLine.modifiers & Qt::ControlModifier);
    EXPECT_TRUE(killLine.text.isEmpty());
    // A dead key under Control starts no sequence.
    KeyTranslator german(KeymapNames{"de", "", ""}, "C.UTF-8");
    german.translate(AE12, kControl);
    EXPECT_EQ(german.translate(AD03, 0).text, QStringLiteral("e"));
}

TEST_F(KeyTranslatorTest, WithoutComposeTableDeadKeysTypeNothingButLettersStillDo) {
    KeyTranslator keys(KeymapNames{"de", "", ""}, "");
    EXPECT_FALSE(keys.hasComposeTable());
    EXPECT_TRUE(keys.translate(AE12, 0).text.isEmpty());
    EXPECT_EQ(keys.translate(AD03, 0).text, QStringLiteral("e"));
}

}  // namespace

// A Wayland compositor sends its keymap as text and the state as modifier masks and a layout
// group, each news kept until the next.
namespace {

std::string keymapText(const char* layouts) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", layouts, "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    std::string copy = text ? text : "";
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return copy;
}

struct CompositorState {
    const char* what;
    std::uint32_t depressed, latched, locked, group;
    std::vector<std::uint32_t> keys;
    const char* typed;
};

}  // namespace

TEST_F(KeyTranslatorTest, TypesWithTheCompositorsKeymapAndState) {
    const std::string usDe = keymapText("us,de");
    ASSERT_FALSE(usDe.empty());
    // Shift, Lock: the first two modifiers of every keymap the XKB rules make.
    const CompositorState cases[] = {
        {"first layout", 0, 0, 0, 0, {AD06, AC01}, "ya"},
        {"second layout", 0, 0, 0, 1, {AD06, AC01}, "za"},
        {"shift held", kShift, 0, 0, 0, {AD06}, "Y"},
        {"shift latched", 0, kShift, 0, 0, {AC01}, "A"},
        {"caps lock", 0, 0, kLock, 1, {AD06}, "Z"},
        {"dead key of the second layout", 0, 0, 0, 1, {AE12, AD03}, "é"},
    };
    for (const auto& c : cases) {
        KeyTranslator keys(std::string_view(usDe), "C.UTF-8");
        ASSERT_TRUE(keys.hasKeymap()) << c.what;
        keys.setModifiers(c.depressed, c.latched, c.locked, c.group);
        QString text;
        for (std::uint32_t key : c.keys) text += keys.translateKey(key).text;
        EXPECT_EQ(text.toStdString(), c.typed) << c.what;
    }
}

TEST_F(KeyTranslatorTest, ANewKeymapFromTheCompositorReplacesTheOldOneUnlessUnreadable) {
    const std::string us = keymapText("us");
    KeyTranslator keys(std::string_view(us), "C.UTF-8");
    EXPECT_EQ(keys.translateKey(AD06).text, QStringLiteral("y"));
    keys.useKeymapText(keymapText("de"));
    EXPECT_EQ(keys.translateKey(AD06).text, QStringLiteral("z"));
    keys.useKeymapText("xkb_keymap { this is not a keymap");
    EXPECT_EQ(keys.translateKey(AD06).text, QStringLiteral("z"));
    EXPECT_TRUE(keys.repeats(AD06));
    EXPECT_FALSE(keys.repeats(LFSH));
    // Without any keymap every key is still a key, without text.
    KeyTranslator none(std::string_view("garbage"), "C.UTF-8");
    EXPECT_FALSE(none.hasKeymap());
    EXPECT_EQ(none.translateKey(AD06).key, Qt::Key_unknown);
    EXPECT_TRUE(none.translateKey(AD06).text.isEmpty());
}
