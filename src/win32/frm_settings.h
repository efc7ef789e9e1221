#pragma once
// frmSettings: the settings run on Windows.
#include <windows.h>

#include <filesystem>

#include "settings/settings.h"

namespace vorel::win32 {

// Shows frmSettings modally over `settings`; OK writes the fields back, every other way out leaves
// them as they were.
void showSettingsDialog(HINSTANCE instance, Settings& settings);

// Load, the dialog, save whichever way it closed; returns the process exit status.
int runSettingsRun(HINSTANCE instance, const std::filesystem::path& folder);

}  // namespace vorel::win32
