// vorel-lock-timing PROGRAM: starts the saver and measures, as another client sees it, the time
// from the start to the moment every screen is covered by the saver and the keyboard is held;
// then, once the picture process has had time to show the aging picture, the peak memory of the
// saver's processes; then the time from a key press to the covers gone and the keyboard free.
// Prints one line of key=value pairs.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

bool coveredEverywhere(Display* d) {
    for (int s = 0; s < ScreenCount(d); ++s) {
        const Window root = RootWindow(d, s);
        Window r = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, root, &r, &parent, &children, &count)) return false;
        bool top = false;
        for (int i = static_cast<int>(count) - 1; i >= 0; --i) {
            XWindowAttributes a{};
            if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
            char* name = nullptr;
            top = XFetchName(d, children[i], &name) && name &&
                  std::strcmp(name, "Vorel Screensaver") == 0 && a.width == DisplayWidth(d, s) &&
                  a.height == DisplayHeight(d, s);
            if (name) XFree(name);
            break;
        }
        if (children) XFree(children);
        if (!top) return false;
    }
    return true;
}

bool anyCover(Display* d) {
    for (int s = 0; s < ScreenCount(d); ++s) {
        Window r = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, RootWindow(d, s), &r, &parent, &children, &count)) continue;
        bool found = false;
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes a{};
            char* name = nullptr;
            found = XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
                    XFetchName(d, children[i], &name) && name &&
                    std::strcmp(name, "Vorel Screensaver") == 0;
            if (name) XFree(name);
        }
        if (children) XFree(children);
        if (found) return true;
    }
    return false;
}

bool keyboardHeld(Display* d) {
    const int status =
        XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
    XSync(d, False);
    return status == AlreadyGrabbed;
}

long peakKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> result;
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                       "/children");
    pid_t child = 0;
    while (list >> child) result.push_back(child);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorel-lock-timing PROGRAM\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    XSetErrorHandler(ignoreErrors);
    const auto start = Clock::now();
    const pid_t saver = fork();
    if (saver == 0) {
        execl(argv[1], argv[1], static_cast<char*>(nullptr));
        _exit(127);
    }
    double coveredMs = -1;
    while (Clock::now() - start < std::chrono::seconds(10)) {
        if (coveredEverywhere(d) && keyboardHeld(d)) {
            coveredMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Long enough for the picture process to start and age a few ticks.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    long guardKib = peakKib(saver);
    long pictureKib = 0;
    for (pid_t child : childrenOf(saver)) pictureKib += peakKib(child);

    // A key, as the user presses it (xdotool through XTEST), then the time until the saver's
    // windows are gone and the keyboard is free again.
    const auto keyAt = Clock::now();
    const pid_t key = fork();
    if (key == 0) {
        execlp("xdotool", "xdotool", "key", "Escape", static_cast<char*>(nullptr));
        _exit(127);
    }
    double goneMs = -1;
    while (Clock::now() - keyAt < std::chrono::seconds(10)) {
        if (!anyCover(d) && !keyboardHeld(d)) {
            goneMs = std::chrono::duration<double, std::milli>(Clock::now() - keyAt).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    waitpid(key, nullptr, 0);
    kill(saver, SIGTERM);
    int status = 0;
    waitpid(saver, &status, 0);
    std::printf(
        "covered_and_held_ms=%.1f key_to_gone_ms=%.1f guard_peak_kib=%ld picture_peak_kib=%ld "
        "total_peak_mib=%.1f\n",
        coveredMs, goneMs, guardKib, pictureKib, (guardKib + pictureKib) / 1024.0);
    return coveredMs < 0 || goneMs < 0 ? 1 : 0;
}
