#include "guard/wayland_session.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/randr.h>

#include <cstdlib>
#include <cstring>

#include "x11/xcb_reply.h"
#include "startup/display_session.h"

namespace vorel::guard {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

XServerFacts askServer(xcb_connection_t* c) {
    XServerFacts facts;
    static constexpr char kName[] = "XWAYLAND";
    x11::Reply<xcb_query_extension_reply_t> extension(
        xcb_query_extension_reply(c, xcb_query_extension(c, sizeof kName - 1, kName), nullptr));
    facts.xwaylandExtension = extension && extension->present;

    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (!randr || !randr->present) return facts;
    x11::Reply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 3), nullptr));
    if (!version) return facts;
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(c)); roots.rem;
         xcb_screen_next(&roots)) {
        x11::Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
            xcb_randr_get_screen_resources_current_reply(
                c, xcb_randr_get_screen_resources_current(c, roots.data->root), nullptr));
        if (!resources) continue;
        const xcb_randr_output_t* outputs =
            xcb_randr_get_screen_resources_current_outputs(resources.get());
        const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
        for (int i = 0; i < count; ++i) {
            x11::Reply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
                c, xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp), nullptr));
            if (!info) continue;
            const auto* name =
                reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get()));
            facts.outputNames.emplace_back(
                name, static_cast<std::size_t>(xcb_randr_get_output_info_name_length(info.get())));
        }
    }
    return facts;
}

}  // namespace

bool waylandDisplayLive() {
    const std::string path =
        waylandSocketPath(environment("WAYLAND_DISPLAY"), environment("XDG_RUNTIME_DIR"));
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A compositor takes a client that comes and goes without a word in its stride.
    const bool live = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return live;
}

std::string waylandRefusalHere() {
    x11::Connection c(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(c.get())) return {};
    if (!isXWayland(askServer(c.get()))) return {};
    return waylandRefusal(waylandDisplayLive() ? environment("WAYLAND_DISPLAY") : "");
}

}  // namespace vorel::guard
