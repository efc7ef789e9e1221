#pragma once
// The monitors of the desktop as the system reports them now, in desktop coordinates (the primary
// monitor's top-left corner is the origin; others may lie at negative coordinates).
#include <windows.h>

#include <vector>

#include "saver/monitor_layout.h"

namespace vorel::win32 {

// Every monitor (EnumDisplayMonitors); where the system lists none, the virtual screen's metrics
// (SM_XVIRTUALSCREEN ... SM_CYVIRTUALSCREEN) as one primary monitor.
std::vector<Monitor> currentMonitors();

DesktopLayout currentDesktop();

}  // namespace vorel::win32
