// vorel-wayland-input: input of the tests' own through a compositor's virtual devices.
//   vorel-wayland-input keys LAYOUTS OPTIONS GROUP KEY...
//     presses keys by their physical names through a virtual keyboard (zwp_virtual_keyboard_v1)
//     whose keymap is compiled from LAYOUTS ("us,de") and OPTIONS ("compose:ralt" or ""), in
//     layout group GROUP (0-based): what a real keyboard with that layout sends. A KEY is an XKB
//     key name (AC01, SPCE, RTRN) pressed and released; "+NAME" holds it down until "-NAME";
//     "*N" before a key repeats it N times (a flood).
//   vorel-wayland-input moves COUNT [DX DY]
//     moves the seat's pointer COUNT times by (DX, DY) (default 7, 5) through a virtual pointer
//     (zwlr_virtual_pointer_v1), each move a frame the compositor has seen before the next.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "protocol/virtual-keyboard-unstable-v1-client.h"
#include "protocol/wlr-virtual-pointer-unstable-v1-client.h"

namespace {

wl_seat* seat = nullptr;
zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
zwlr_virtual_pointer_manager_v1* pointers = nullptr;

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}
void globalRemove(void*, wl_registry*, uint32_t) {}

int usage() {
    std::fprintf(stderr,
                 "usage: vorel-wayland-input keys LAYOUTS OPTIONS GROUP KEY...\n"
                 "       vorel-wayland-input moves COUNT [DX DY]\n");
    return 2;
}

int keys(wl_display* display, int argc, char** argv) {
    if (argc < 4) return usage();
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", argv[1], "", argv[2]};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        std::fprintf(stderr, "vorel-wayland-input: no keymap for %s\n", argv[1]);
        return 2;
    }
    xkb_state* state = xkb_state_new(keymap);
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> ownContext(context,
                                                                                &xkb_context_unref);
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> ownKeymap(keymap,
                                                                             &xkb_keymap_unref);
    const std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> ownState(state, &xkb_state_unref);
    const uint32_t group = static_cast<uint32_t>(std::atoi(argv[3]));
    if (!keyboards) {
        std::fprintf(stderr, "vorel-wayland-input: no virtual keyboard\n");
        return 1;
    }
    zwp_virtual_keyboard_v1* keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboards, seat);
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const std::size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size) != static_cast<ssize_t>(size)) return 1;
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<uint32_t>(size));
    close(fd);
    std::free(text);
    // The seat gets the keyboard now; the client in focus binds its keys late (as with wtype).
    wl_display_roundtrip(display);
    usleep(200000);
    uint32_t time = 1;
    auto sendState = [&] {
        zwp_virtual_keyboard_v1_modifiers(
            keyboard, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
            xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
            xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED), group);
    };
    sendState();
    auto press = [&](xkb_keycode_t code, bool down) {
        zwp_virtual_keyboard_v1_key(
            keyboard, time++, code - 8,
            down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        xkb_state_update_key(state, code, down ? XKB_KEY_DOWN : XKB_KEY_UP);
        sendState();
    };
    int repeat = 1;
    for (int i = 4; i < argc; ++i) {
        std::string word = argv[i];
        if (word[0] == '*') {
            repeat = std::atoi(word.c_str() + 1);
            continue;
        }
        const char sign = word[0] == '+' || word[0] == '-' ? word[0] : 0;
        const std::string name = sign ? word.substr(1) : word;
        const xkb_keycode_t code = xkb_keymap_key_by_name(keymap, name.c_str());
        if (code == XKB_KEYCODE_INVALID) {
            std::fprintf(stderr, "vorel-wayland-input: no key %s\n", name.c_str());
            return 2;
        }
        for (int n = 0; n < repeat; ++n) {
            if (sign != '-') press(code, true);
            if (sign != '+') press(code, false);
            if (n % 64 == 63) wl_display_roundtrip(display);
        }
        repeat = 1;
        wl_display_roundtrip(display);
        usleep(20000);
    }
    wl_display_roundtrip(display);
    zwp_virtual_keyboard_v1_destroy(keyboard);
    wl_display_roundtrip(display);
    return 0;
}

int moves(wl_display* display, int argc, char** argv) {
    if (argc != 2 && argc != 4) return usage();
    const int count = std::atoi(argv[1]);
    const double dx = argc == 4 ? std::atof(argv[2]) : 7;
    const double dy = argc == 4 ? std::atof(argv[3]) : 5;
    if (!pointers) {
        std::fprintf(stderr, "vorel-wayland-input: no virtual pointer\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointers, seat);
    for (int i = 0; i < count; ++i) {
        zwlr_virtual_pointer_v1_motion(pointer, static_cast<uint32_t>(i + 1),
                                       wl_fixed_from_double(dx), wl_fixed_from_double(dy));
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_roundtrip(display);
        usleep(30000);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "vorel-wayland-input: no compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    static const wl_registry_listener listener{&global, &globalRemove};
    wl_registry_add_listener(registry, &listener, nullptr);
    wl_display_roundtrip(display);
    if (!seat) {
        std::fprintf(stderr, "vorel-wayland-input: no seat\n");
        return 1;
    }
    int status = 0;
    if (std::strcmp(argv[1], "keys") == 0)
        status = keys(display, argc - 1, argv + 1);
    else if (std::strcmp(argv[1], "moves") == 0)
        status = moves(display, argc - 1, argv + 1);
    else
        status = usage();
    if (keyboards) zwp_virtual_keyboard_manager_v1_destroy(keyboards);
    if (pointers) zwlr_virtual_pointer_manager_v1_destroy(pointers);
    wl_seat_destroy(seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return status;
}
