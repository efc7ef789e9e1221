#pragma once
// The client headers wayland-scanner makes, included in one place: layer-shell's header names a
// parameter `namespace`, which C++ reserves, so it is renamed while the headers are read.
#include <wayland-client.h>

#define namespace namespace_
#include "protocol/ext-session-lock-v1-client.h"
#include "protocol/viewporter-client.h"
#include "protocol/wlr-input-inhibitor-unstable-v1-client.h"
#include "protocol/wlr-layer-shell-unstable-v1-client.h"
#include "protocol/wlr-screencopy-unstable-v1-client.h"
#include "protocol/xdg-output-unstable-v1-client.h"
#include "protocol/xdg-shell-client.h"
#undef namespace
