#pragma once
#include <windows.h>

#include <filesystem>

namespace vorel::win32 {

// Load, the dialog, save whichever way it closed; returns the process exit status.
int runSettingsRun(HINSTANCE instance, const std::filesystem::path& folder);

}  // namespace vorel::win32
