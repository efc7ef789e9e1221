// The Qt program of the Linux build, started by "vorel-screensaver": the picture process of a
// saver run (with "--picture-process"), or the settings dialog and the password change in place
// of the guard, which hands those switches over unchanged.
#include <sys/prctl.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "qt/dialogs/settings_run.h"
#include "qt/lock/lock.h"
#include "qt/saver/picture_process.h"
#include "qt/saver/x11_session.h"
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
    if (!vorel::qt::serverNeededButMissing()) return false;
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "vorel-screensaver: cannot connect to the X display %s\n",
                 display && *display ? display : "(DISPLAY is not set)");
    return true;
}

class QtStartup final : public vorel::StartupHost {
  public:
    QtStartup(int& argc, char** argv) : argc_(argc), argv_(argv) {}

    // The saver run belongs to the guard, which holds the screen; this program only draws for it.
    int runSaver() override {
        std::fprintf(stderr, "vorel-screensaver: start the saver with vorel-screensaver\n");
        return 2;
    }

    int runSettings() override {
        if (noScreen()) return EXIT_FAILURE;
        QApplication app(argc_, argv_);
        return vorel::qt::runSettingsRun(configFolder());
    }

    int changeSaverPassword(std::optional<std::int32_t> parentWindow) override {
        if (noScreen()) return EXIT_FAILURE;
        // It holds typed passwords: no other process of the user may read its memory.
        prctl(PR_SET_DUMPABLE, 0);
        QApplication app(argc_, argv_);
        return vorel::qt::ChangeSaverPassword(parentWindow);
    }

  private:
    int& argc_;
    char** argv_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--picture-process") == 0) {
        // It holds typed passwords: no other process of the user may read its memory. Installed,
        // the program is unreadable to its user, so the kernel starts it so already; this covers
        // a copy that is not.
        prctl(PR_SET_DUMPABLE, 0);
        vorel::qt::keepGuardDescriptorsFromPrograms();
        const auto options = vorel::qt::parsePictureOptions(argc - 2, argv + 2);
        if (!options) {
            std::fprintf(stderr, "vorel-screensaver: the picture process was started wrongly\n");
            return 2;
        }
        if (noScreen()) return EXIT_FAILURE;
        // The guard's window must be drawn into where it is, never on a display named elsewhere.
        qputenv("QT_QPA_PLATFORM", "xcb");
        int qtArgc = 1;
        QApplication app(qtArgc, argv);
        return vorel::qt::runPictureProcess(*options, vorel::LoadSettings(configFolder()));
    }
    // The switch is read from the arguments as one text, as the system would hand it over.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    QtStartup host(argc, argv);
    return vorel::Main(commandLine, host);
}
