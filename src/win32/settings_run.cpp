#include "win32/settings_run.h"

#include "settings/settings_form.h"
#include "win32/frm_settings.h"
#include "win32/window_support.h"

namespace vorel::win32 {
namespace {

class Win32SettingsRun final : public SettingsRunHost {
  public:
    explicit Win32SettingsRun(HINSTANCE instance) : instance_(instance) {}

    void showSettingsDialog(Settings& settings) override {
        ::vorel::win32::showSettingsDialog(instance_, settings);
    }

    // The box says what it always said; the detail is for the Linux log.
    void showCriticalError(std::string_view text, std::string_view title,
                           std::string_view) override {
        MessageBoxW(nullptr, widen(text).c_str(), widen(title).c_str(), MB_OK | MB_ICONERROR);
    }

  private:
    HINSTANCE instance_;
};

}  // namespace

int runSettingsRun(HINSTANCE instance, const std::filesystem::path& folder) {
    Win32SettingsRun host(instance);
    // The system's screen-saver settings start "/c" and read nothing back: the box has said what
    // went wrong, and the run ends as it always has.
    ::vorel::runSettingsRun(folder, host);
    return 0;
}

}  // namespace vorel::win32
