#pragma once
// Photographs of outputs through wlr-screencopy, taken before anything of ours is on them.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "wayland/captured_frame.h"
#include "wayland/connection.h"
#include "wayland/shm_buffer.h"

namespace vorel::wayland {

// One output's photograph: in shared memory as the output shows it, one device pixel to one
// pixel (0x??RRGGBB, shown()), so that the memory the compositor copied into is, as a rule, the
// very work image the saver ages and shows; a frame in another order or turned is copied into
// one that is. Without `picture`, `error` says why.
struct OutputPhotograph {
    std::unique_ptr<ShmBuffer> picture;
    std::string error;
};

// Photographs every output given, all at once, and waits for them, at most `wait`: a copy that
// never comes (an output the compositor does not draw) must not keep the lock from coming. One
// entry an output, in the same order. Without screencopy every entry says so.
std::vector<OutputPhotograph> photographOutputs(
    Connection& connection, const std::vector<Output*>& outputs,
    std::chrono::milliseconds wait = std::chrono::seconds(5));

}  // namespace vorel::wayland
