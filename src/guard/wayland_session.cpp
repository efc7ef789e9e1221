#include "guard/wayland_session.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "contract/picture_contract.h"

namespace vorel::guard {

bool waylandSessionLive() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name) return false;
    // As libwayland finds it: an absolute name stands alone, any other is in XDG_RUNTIME_DIR.
    std::string path = name;
    if (path.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime) return false;
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool live = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return live;
}

int handOverToWayland(const std::string& program, bool protectedRun) {
    if (program.empty()) {
        contract::complain("this is a Wayland session, and the Wayland saver is not installed");
        return 1;
    }
    std::string protection = protectedRun ? "--protected=1" : "--protected=0";
    char* arguments[] = {const_cast<char*>(program.c_str()), protection.data(), nullptr};
    execv(program.c_str(), arguments);
    std::perror("vorel-screensaver: cannot start the Wayland saver");
    return 1;
}

}  // namespace vorel::guard
