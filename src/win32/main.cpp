// Windows entry: the system starts the saver with a switch; the switch decides the run.
#include <windows.h>

#include <filesystem>
#include <string>

#include "settings/settings_file.h"
#include "startup/command_line.h"
#include "win32/frm_screen.h"
#include "win32/settings_run.h"
#include "win32/password.h"
#include "win32/window_support.h"

namespace {

class Win32Startup final : public vorel::StartupHost {
  public:
    explicit Win32Startup(HINSTANCE instance) : instance_(instance) {}

    int runSaver() override {
        const vorel::Settings settings = vorel::LoadSettings(settingsFolder());
        return vorel::win32::runSaverRun(instance_, settings);
    }

    int runSettings() override { return vorel::win32::runSettingsRun(instance_, settingsFolder()); }

    int changeSaverPassword(std::optional<std::int32_t> parentWindow) override {
        vorel::win32::ChangeSaverPassword(parentWindow);
        return 0;
    }

  private:
    // The settings file lives beside the executable.
    static std::filesystem::path settingsFolder() {
        return std::filesystem::path(vorel::win32::executableFolder());
    }

    HINSTANCE instance_;
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const std::string arguments =
        vorel::win32::narrow(vorel::win32::commandArguments(GetCommandLineW()));
    Win32Startup host(instance);
    return vorel::Main(arguments, host);
}
