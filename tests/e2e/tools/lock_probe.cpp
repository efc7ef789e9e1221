// vorel-lock-probe: plays another client of the same user against a running saver, and checks
// what the lock must still hold afterwards.
//   covered              every X screen's topmost window is a saver cover at the root's size
//   grab-refused MS      within MS milliseconds a keyboard and a pointer grab of ours are refused
//   keyboard-refused MS  within MS milliseconds a keyboard grab of ours is refused
//   unmap-recovered MS   unmaps the cover(s); every screen is covered again within MS milliseconds
//   unmap|destroy|reparent|lower|kill|send-destroyed
//                        does that to the saver's cover window(s) (kill: XKillClient;
//                        send-destroyed: a forged DestroyNotify)
//   send-keys TEXT       XSendEvent: TEXT and Return, as key events, to every window of the saver
//   descendants          prints how many windows live inside the default screen's cover
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kTitle = "Vorel Screensaver";

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

bool named(Display* d, Window w) {
    char* name = nullptr;
    if (!XFetchName(d, w, &name) || !name) return false;
    const bool match = std::strcmp(name, kTitle) == 0;
    XFree(name);
    return match;
}

std::vector<Window> children(Display* d, Window w) {
    Window root = 0, parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    if (XQueryTree(d, w, &root, &parent, &list, &count)) {
        result.assign(list, list + count);
        if (list) XFree(list);
    }
    return result;
}

// The saver's covers: top-level windows of that name on every screen.
std::vector<Window> covers(Display* d) {
    std::vector<Window> found;
    for (int s = 0; s < ScreenCount(d); ++s)
        for (Window w : children(d, RootWindow(d, s)))
            if (named(d, w)) found.push_back(w);
    return found;
}

void collect(Display* d, Window w, std::vector<Window>& all) {
    all.push_back(w);
    for (Window c : children(d, w)) collect(d, c, all);
}

// Empty when every screen's topmost window is a saver cover at the root's size; else what is wrong.
std::string uncovered(Display* d) {
    char text[160];
    for (int s = 0; s < ScreenCount(d); ++s) {
        const Window root = RootWindow(d, s);
        XWindowAttributes rootAttributes{};
        XGetWindowAttributes(d, root, &rootAttributes);
        const std::vector<Window> list = children(d, root);
        Window top = 0;
        for (auto it = list.rbegin(); it != list.rend() && !top; ++it) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(d, *it, &a) && a.map_state == IsViewable &&
                a.c_class == InputOutput)
                top = *it;
        }
        if (!top || !named(d, top)) {
            std::snprintf(text, sizeof text,
                          "screen %d: the topmost window 0x%lx is not the saver's", s, top);
            return text;
        }
        XWindowAttributes a{};
        XGetWindowAttributes(d, top, &a);
        if (a.x != 0 || a.y != 0 || a.width != rootAttributes.width ||
            a.height != rootAttributes.height) {
            std::snprintf(text, sizeof text,
                          "screen %d: the cover is %dx%d+%d+%d, the screen %dx%d", s, a.width,
                          a.height, a.x, a.y, rootAttributes.width, rootAttributes.height);
            return text;
        }
    }
    return {};
}

int covered(Display* d) {
    const std::string problem = uncovered(d);
    std::printf("%s\n", problem.empty() ? "covered" : problem.c_str());
    return problem.empty() ? 0 : 1;
}

// Unmaps the covers and watches, from the same connection, how soon the saver covers every
// screen again.
int unmapRecovered(Display* d, int milliseconds) {
    const std::vector<Window> targets = covers(d);
    if (targets.empty()) {
        std::printf("no cover window found\n");
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    for (Window w : targets) XUnmapWindow(d, w);
    XSync(d, False);
    std::string problem;
    for (;;) {
        problem = uncovered(d);
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count();
        if (problem.empty()) {
            std::printf("covered again after %lld ms\n", static_cast<long long>(elapsed));
            return elapsed <= milliseconds ? 0 : 1;
        }
        if (elapsed > milliseconds) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::printf("still uncovered after %d ms: %s\n", milliseconds, problem.c_str());
    return 1;
}

// Held, both devices are: the keyboard carries the password, and the pointer's moves end an
// unprotected run. Released, the keyboard matters (withPointer false): anything still holding it
// keeps the user from their desktop.
int grabRefused(Display* d, int milliseconds, bool withPointer) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    bool keyboard = false;
    bool pointer = !withPointer;
    do {
        if (!keyboard) {
            const int status = XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync,
                                             GrabModeAsync, CurrentTime);
            keyboard = status == AlreadyGrabbed;
            if (status == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
        }
        if (!pointer) {
            const int status = XGrabPointer(d, DefaultRootWindow(d), False, PointerMotionMask,
                                            GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
            pointer = status == AlreadyGrabbed;
            if (status == GrabSuccess) XUngrabPointer(d, CurrentTime);
        }
        XSync(d, False);
        if (keyboard && pointer) {
            std::printf("refused\n");
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    std::printf("another client still gets the %s after %d ms\n", keyboard ? "pointer" : "keyboard",
                milliseconds);
    return 1;
}

void sendKey(Display* d, const std::vector<Window>& targets, KeySym sym, unsigned state) {
    const KeyCode code = XKeysymToKeycode(d, sym);
    if (!code) return;
    for (Window w : targets) {
        for (int type : {KeyPress, KeyRelease}) {
            XKeyEvent e{};
            e.type = type;
            e.display = d;
            e.window = w;
            e.root = DefaultRootWindow(d);
            e.subwindow = None;
            e.time = CurrentTime;
            e.same_screen = True;
            e.keycode = code;
            e.state = state;
            XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                       reinterpret_cast<XEvent*>(&e));
        }
    }
    XSync(d, False);
}

int sendKeys(Display* d, const char* text) {
    std::vector<Window> targets;
    for (Window cover : covers(d)) collect(d, cover, targets);
    if (targets.empty()) return 1;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const bool upper = c >= 'A' && c <= 'Z';
        sendKey(d, targets, static_cast<KeySym>(upper ? c + 32 : c), upper ? ShiftMask : 0);
    }
    sendKey(d, targets, XK_Return, 0);
    std::printf("sent to %zu windows\n", targets.size());
    return 0;
}

int run(Display* d, int argc, char** argv);

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vorel-lock-probe COMMAND [ARG]\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "vorel-lock-probe: no display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const int status = run(d, argc, argv);
    XCloseDisplay(d);
    return status;
}

namespace {

int run(Display* d, int argc, char** argv) {
    const std::string command = argv[1];
    if (command == "covered") return covered(d);
    if (command == "grab-refused" && argc == 3) return grabRefused(d, std::atoi(argv[2]), true);
    if (command == "keyboard-refused" && argc == 3)
        return grabRefused(d, std::atoi(argv[2]), false);
    if (command == "unmap-recovered" && argc == 3) return unmapRecovered(d, std::atoi(argv[2]));
    if (command == "send-keys" && argc == 3) return sendKeys(d, argv[2]);
    if (command == "descendants") {
        const std::vector<Window> list = covers(d);
        std::vector<Window> all;
        if (!list.empty()) collect(d, list.front(), all);
        std::printf("%zu\n", all.empty() ? 0 : all.size() - 1);
        return 0;
    }
    const std::vector<Window> targets = covers(d);
    if (targets.empty()) {
        std::printf("no cover window found\n");
        return 1;
    }
    for (Window w : targets) {
        if (command == "unmap") {
            XUnmapWindow(d, w);
        } else if (command == "destroy") {
            XDestroyWindow(d, w);
        } else if (command == "lower") {
            XLowerWindow(d, w);
        } else if (command == "send-destroyed") {
            // A forged report that the cover is gone, as only the server may send.
            XEvent e{};
            e.xdestroywindow.type = DestroyNotify;
            e.xdestroywindow.event = w;
            e.xdestroywindow.window = w;
            XSendEvent(d, w, False, StructureNotifyMask, &e);
            e.xdestroywindow.event = DefaultRootWindow(d);
            XSendEvent(d, DefaultRootWindow(d), False, SubstructureNotifyMask, &e);
        } else if (command == "kill") {
            XKillClient(d, w);
        } else if (command == "reparent") {
            // Into an unmapped window of ours: the cover would be invisible with it.
            const Window hideout =
                XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
            XReparentWindow(d, w, hideout, 0, 0);
        } else {
            std::fprintf(stderr, "vorel-lock-probe: unknown command %s\n", command.c_str());
            return 2;
        }
    }
    XSync(d, False);
    std::printf("%s: %zu window(s)\n", command.c_str(), targets.size());
    // Stays connected a moment: a reparented cover's hideout must outlive the request.
    usleep(200000);
    return 0;
}

}  // namespace
