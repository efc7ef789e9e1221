#pragma once
// frmScreen: the saver run on Windows. A topmost popup over the primary monitor shows the
// photographed desktop while the portable saver run ages it.
#include <windows.h>

#include "settings/settings.h"

namespace vorel::win32 {

// Shows the saver until it really ends; returns the process exit status.
int runSaverRun(HINSTANCE instance, const Settings& settings);

}  // namespace vorel::win32
