// Linux entry: the command line decides the run; each run is hosted by one part of the front end.
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "dialogs/settings_dialog.h"
#include "lock/lock.h"
#include "saver/saver_window.h"
#include "saver/x11_session.h"
#include "settings/settings_file.h"
#include "startup/command_line.h"

namespace {

// $XDG_CONFIG_HOME/vorel-screensaver, or ~/.config/vorel-screensaver.
std::filesystem::path configFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "vorel-screensaver";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".config" / "vorel-screensaver";
}

// Every run but the immediate end needs a screen. Without one Qt would abort; this says why and
// ends with an error status instead.
bool noScreen() {
    if (!vorel::qt::X11Session::serverNeededButMissing()) return false;
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "vorel-screensaver: cannot connect to the X display %s\n",
                 display && *display ? display : "(DISPLAY is not set)");
    return true;
}

class QtStartup final : public vorel::StartupHost {
  public:
    QtStartup(int& argc, char** argv) : argc_(argc), argv_(argv) {}

    int runSaver() override {
        if (noScreen()) return EXIT_FAILURE;
        QApplication app(argc_, argv_);
        const vorel::Settings settings = vorel::LoadSettings(configFolder());
        vorel::qt::SaverLock lock;
        lock.isPasswordProtected = [] { return vorel::qt::IsPasswordProtected(); };
        lock.verifyPassword = [](QWidget* over) { return vorel::qt::verifyPasswordOver(over); };
        return vorel::qt::runSaverRun(settings, lock);
    }

    int runSettings() override {
        if (noScreen()) return EXIT_FAILURE;
        QApplication app(argc_, argv_);
        return vorel::qt::runSettingsRun(configFolder());
    }

    int changeSaverPassword(std::optional<std::int32_t> parentWindow) override {
        if (noScreen()) return EXIT_FAILURE;
        QApplication app(argc_, argv_);
        return vorel::qt::ChangeSaverPassword(parentWindow);
    }

  private:
    int& argc_;
    char** argv_;
};

}  // namespace

int main(int argc, char** argv) {
    // The switch is read from the arguments as one text, as the system would hand it over.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    QtStartup host(argc, argv);
    return vorel::Main(commandLine, host);
}
