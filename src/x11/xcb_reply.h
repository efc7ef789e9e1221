#pragma once
// The one owner of what XCB hands out: replies, events and errors, which the caller frees with
// free(), and connections, which it closes with xcb_disconnect(). Every XCB user of the program
// holds them through these, so that no path forgets a free().
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace vorel::x11 {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
// A reply, an event or an error.
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;
using Error = Reply<xcb_generic_error_t>;

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// The atom of `name`, made when it does not exist yet unless `onlyIfExists`; XCB_ATOM_NONE when
// the server does not answer or, with `onlyIfExists`, nobody has made it.
inline xcb_atom_t internAtom(xcb_connection_t* c, std::string_view name, bool onlyIfExists) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c,
                              xcb_intern_atom(c, onlyIfExists ? 1 : 0,
                                              static_cast<std::uint16_t>(name.size()), name.data()),
                              nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace vorel::x11
