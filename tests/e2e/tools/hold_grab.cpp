// vorel-hold-grab: plays "another client" that holds the keyboard (and, with --pointer, the
// pointer) grab until it is killed. Prints "held" once the grabs are in place.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool pointer = argc == 2 && std::strcmp(argv[1], "--pointer") == 0;
    if (argc > 2 || (argc == 2 && !pointer)) {
        std::fprintf(stderr, "usage: vorel-hold-grab [--pointer]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "vorel-hold-grab: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    if (XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) !=
        GrabSuccess) {
        std::fprintf(stderr, "vorel-hold-grab: keyboard grab failed\n");
        return 1;
    }
    if (pointer && XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                0, 0, CurrentTime) != GrabSuccess) {
        std::fprintf(stderr, "vorel-hold-grab: pointer grab failed\n");
        return 1;
    }
    XSync(display, False);
    std::printf("held\n");
    std::fflush(stdout);
    for (;;) pause();
}
