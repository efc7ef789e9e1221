#include "guard/wayland_handover.h"

#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "contract/picture_contract.h"
#include "guard/wayland_session.h"
#include "posix/held_notice.h"

namespace vorel::guard {

namespace {

bool daemonizeAsked_ = false;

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
    daemonizeAsked_ = true;
    return true;
}

bool daemonizeAsked() { return daemonizeAsked_; }

int handOverToWayland(const std::string& program, bool protectedRun, bool daemonize) {
    if (program.empty()) {
        contract::complain("this is a Wayland session, and the Wayland saver is not installed");
        return 1;
    }
    std::string protection = protectedRun ? "--protected=1" : "--protected=0";
    std::string readyFd = "--ready-fd=3";
    char* arguments[] = {const_cast<char*>(program.c_str()), protection.data(), nullptr, nullptr};
    if (daemonize || daemonizeAsked_) {
        const posix::Detached detached = posix::detachUntilHeld();
        if (!detached.inChild) return detached.status;
        // Descriptor 3, open across the start (dup2 leaves the copy without close-on-exec).
        const int ready =
            detached.readyFd == 3 ? fcntl(3, F_SETFD, 0) == 0 ? 3 : -1 : dup2(detached.readyFd, 3);
        if (ready != 3) _exit(1);
        arguments[2] = readyFd.data();
    }
    execv(program.c_str(), arguments);
    std::perror("vorel-screensaver: cannot start the Wayland saver");
    return 1;
}

}  // namespace vorel::guard
