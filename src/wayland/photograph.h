#pragma once
// Photographs of outputs through wlr-screencopy, taken before anything of ours is on them.
#include <functional>
#include <string>
#include <vector>

#include "engine/pixel_surface.h"
#include "wayland/captured_frame.h"
#include "wayland/connection.h"

namespace vorel::wayland {

// Where a photograph goes: given the output and the size it shows in device pixels, the surface
// to write it into (a surface without bits skips the output).
using PhotographTarget = std::function<PixelSurface(const Output&, Size)>;

// Photographs every output given, all at once, and waits for them. One entry an output, in the
// same order: empty when its picture is in its target, otherwise why not. Without screencopy
// every entry says so.
std::vector<std::string> photographOutputs(Connection& connection,
                                           const std::vector<Output*>& outputs,
                                           const PhotographTarget& target);

}  // namespace vorel::wayland
