#include "guard/wayland_handover.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "contract/picture_contract.h"
#include "guard/wayland_session.h"

namespace vorel::guard {

namespace {

bool daemonizeAsked = false;

struct Offered {
    bool sessionLock = false;
    bool inputInhibitor = false;
    bool layerShell = false;
};

void noteGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    auto* offered = static_cast<Offered*>(data);
    const std::string_view name = interface;
    if (name == "ext_session_lock_manager_v1") offered->sessionLock = true;
    if (name == "zwlr_input_inhibit_manager_v1") offered->inputInhibitor = true;
    if (name == "zwlr_layer_shell_v1") offered->layerShell = true;
}
void noteGlobalRemove(void*, wl_registry*, uint32_t) {}

// The child's word that the screen is held, or nothing when it ended first.
bool heldSaid(int fd) {
    char word[16];
    std::size_t got = 0;
    while (got < sizeof word) {
        const ssize_t n = read(fd, word + got, sizeof word - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got == 7 && std::memcmp(word, "locked\n", 7) == 0;
}

}  // namespace

std::string describeWaylandHold() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return {};
    Offered offered;
    wl_registry* registry = wl_display_get_registry(display);
    static const wl_registry_listener listener{&noteGlobal, &noteGlobalRemove};
    wl_registry_add_listener(registry, &listener, &offered);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered) return {};
    if (offered.sessionLock) return "; on Wayland: locks with ext-session-lock-v1";
    if (offered.inputInhibitor && offered.layerShell)
        return "; on Wayland: locks with wlr-input-inhibitor, which is weaker: killing the program "
               "ends the lock";
    return "; on Wayland: this compositor offers no way to lock, so a locked run is refused";
}

bool takeDaemonizeOption(int& argc, char**& argv) {
    if (argc < 2 || std::strcmp(argv[1], "--daemonize") != 0) return false;
    // The program's name moves up one place, over the option.
    argv[1] = argv[0];
    ++argv;
    --argc;
    daemonizeAsked = true;
    return true;
}

int handOverToWayland(const std::string& program, bool protectedRun, bool daemonize) {
    daemonize = daemonize || daemonizeAsked;
    if (program.empty()) {
        contract::complain("this is a Wayland session, and the Wayland saver is not installed");
        return 1;
    }
    std::string protection = protectedRun ? "--protected=1" : "--protected=0";
    if (!daemonize) {
        char* arguments[] = {const_cast<char*>(program.c_str()), protection.data(), nullptr};
        execv(program.c_str(), arguments);
        std::perror("vorel-screensaver: cannot start the Wayland saver");
        return 1;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        std::perror("vorel-screensaver: cannot start the Wayland saver");
        return 1;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("vorel-screensaver: cannot start the Wayland saver");
        return 1;
    }
    if (child == 0) {
        // Its own session: the terminal or the idle tool that started this one can end without it.
        setsid();
        close(ends[0]);
        // Descriptor 3, open across the start (dup2 leaves the copy without close-on-exec).
        const int ready = ends[1] == 3 ? fcntl(3, F_SETFD, 0) == 0 ? 3 : -1 : dup2(ends[1], 3);
        if (ready != 3) _exit(1);
        std::string readyFd = "--ready-fd=3";
        char* arguments[] = {const_cast<char*>(program.c_str()), protection.data(), readyFd.data(),
                             nullptr};
        execv(program.c_str(), arguments);
        std::perror("vorel-screensaver: cannot start the Wayland saver");
        _exit(1);
    }
    close(ends[1]);
    const bool held = heldSaid(ends[0]);
    close(ends[0]);
    if (held) return 0;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 1;
}

}  // namespace vorel::guard
