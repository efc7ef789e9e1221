#pragma once
// frmSettings on Windows: the controls, laid out from the shared table, feeding the shared
// SettingsForm.
#include <windows.h>

#include "settings/settings.h"

namespace vorel::win32 {

// Shows frmSettings modally over settings; OK writes the fields back, every other way out leaves
// them as they were.
void showSettingsDialog(HINSTANCE instance, Settings& settings);

}  // namespace vorel::win32
