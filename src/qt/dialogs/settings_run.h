#pragma once
#include <filesystem>

namespace vorel::qt {

// LoadSettings, the dialog, SaveSettings however it closed. Exit status.
int runSettingsRun(const std::filesystem::path& folder);

}  // namespace vorel::qt
