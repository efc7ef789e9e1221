#pragma once
// XCB hands out replies and events that the caller frees with free(), and connections that it
// closes with xcb_disconnect().
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace vorel::guard {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

}  // namespace vorel::guard
