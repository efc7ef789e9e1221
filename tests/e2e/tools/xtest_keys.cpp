// vorel-xtest-keys: presses keys as a person would, through the X server (XTest), naming each
// physical key by its XKB name, so that what a key means is left to the keymap and the layout in
// force, exactly as for a real keyboard. (Typing by text, as xdotool does, would pick or even remap
// keys to get the text; that is what must not happen here.)
//   vorel-xtest-keys [--delay MS] KEY...   KEY: AC01, or a chord LFSH+AC01 (held in order,
//                                          released in reverse)
//   vorel-xtest-keys --group N             locks layout group N (1-based), for setting a scene up
//   vorel-xtest-keys --group               prints the group in force (1-based)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: vorel-xtest-keys [--delay MS] KEY|KEY+KEY...\n"
                 "       vorel-xtest-keys --group [N]\n");
    return 2;
}

KeyCode keycodeOf(XkbDescPtr keyboard, const std::string& name) {
    if (name.empty() || name.size() > XkbKeyNameLength) return 0;
    for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code) {
        const char* known = keyboard->names->keys[code].name;
        if (std::strncmp(known, name.c_str(), XkbKeyNameLength) == 0)
            return static_cast<KeyCode>(code);
    }
    return 0;
}

std::vector<std::string> split(const std::string& chord) {
    std::vector<std::string> keys;
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = chord.find('+', start);
        keys.push_back(chord.substr(start, plus - start));
        if (plus == std::string::npos) return keys;
        start = plus + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "vorel-xtest-keys: cannot open the display\n");
        return 1;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "vorel-xtest-keys: the X server has no XTest\n");
        return 1;
    }
    int first = 1;
    if (argc >= 2 && std::strcmp(argv[1], "--group") == 0) {
        if (argc == 2) {
            XkbStateRec state{};
            XkbGetState(display, XkbUseCoreKbd, &state);
            std::printf("%d\n", state.group + 1);
            return 0;
        }
        const int group = std::atoi(argv[2]);
        if (group < 1 || group > 4) return usage();
        XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>(group - 1));
        XSync(display, False);
        return 0;
    }
    int delayMs = 30;
    if (argc >= 3 && std::strcmp(argv[1], "--delay") == 0) {
        delayMs = std::atoi(argv[2]);
        first = 3;
    }
    if (first >= argc) return usage();

    XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
    if (!keyboard || XkbGetNames(display, XkbKeyNamesMask, keyboard) != Success ||
        !keyboard->names || !keyboard->names->keys) {
        std::fprintf(stderr, "vorel-xtest-keys: cannot read the key names\n");
        return 1;
    }
    // Every name is checked before the first key goes down: a typo must not type half a password.
    std::vector<std::vector<KeyCode>> chords;
    for (int i = first; i < argc; ++i) {
        std::vector<KeyCode> chord;
        for (const std::string& name : split(argv[i])) {
            const KeyCode code = keycodeOf(keyboard, name);
            if (!code) {
                std::fprintf(stderr, "vorel-xtest-keys: no key named %s\n", name.c_str());
                return 1;
            }
            chord.push_back(code);
        }
        chords.push_back(chord);
    }
    const auto pause = std::chrono::milliseconds(delayMs);
    for (const auto& chord : chords) {
        for (KeyCode code : chord) {
            XTestFakeKeyEvent(display, code, True, CurrentTime);
            XSync(display, False);
            std::this_thread::sleep_for(pause / 3);
        }
        for (auto it = chord.rbegin(); it != chord.rend(); ++it) {
            XTestFakeKeyEvent(display, *it, False, CurrentTime);
            XSync(display, False);
        }
        std::this_thread::sleep_for(pause);
    }
    XkbFreeKeyboard(keyboard, 0, True);
    XCloseDisplay(display);
    return 0;
}
