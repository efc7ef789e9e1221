// Linux entry: "vorel-screensaver" itself. The saver run is the guard, which holds the screen
// without any toolkit; the settings and the password change are Qt windows in a program of
// their own, started in this process's place.
#include <limits.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "contract/picture_contract.h"
#include "guard/desktop_lock_setting.h"
#include "guard/guard.h"
#include "guard/ui_child.h"
#include "guard/wayland_handover.h"
#include "guard/wayland_session.h"
#include "posix/held_notice.h"
#include "startup/command_line.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "Usage: vorel-screensaver [SWITCH]\n"
    "Photographs the desktop, covers the screen with the photograph and slowly ages it.\n"
    "Any key or a few mouse moves end it; with locking on, your password is asked first.\n"
    "\n"
    "  (none), /s    run the saver\n"
    "  /c            open the settings dialog\n"
    "  /a [WINDOW]   change your password (PAM), over the X window WINDOW\n"
    "  /p, others    end at once\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "  --which-run [SWITCH]\n"
    "                print what SWITCH would run (saver, settings, change-password,\n"
    "                help, version, end or error) and end; for the saver also whether\n"
    "                it will lock, and why, or why it refuses to run here\n"
    "  --daemonize [SWITCH]\n"
    "                return once the screen is held (every screen covered and the input\n"
    "                held; on Wayland, the session locked), the saver going on in the\n"
    "                background: for swayidle -w ... before-sleep\n"
    "Any other argument that starts with '-' is an error (status 2).\n"
    "\n"
    "Locking follows: gsettings set org.gnome.desktop.screensaver lock-enabled true\n"
    "  (check with: vorel-screensaver --which-run)\n"
    "When idle: xss-lock --transfer-sleep-lock -- vorel-screensaver (the sleep waits until\n"
    "  the screen is held), or xautolock -locker vorel-screensaver\n"
    "Exit status: 0 ended by the user, 1 error, 2 unknown option, 3 input not held while\n"
    "locking is on, 4 already running on this display, 5 the X server is XWayland and no\n"
    "Wayland compositor answers on WAYLAND_DISPLAY (an X11 saver can neither see the desktop\n"
    "nor hold the keyboard there: nothing is started), 143 ended by SIGTERM. On Wayland, 3\n"
    "also means the compositor offers no way to lock, and 4 that another locker holds it.\n"
    "See vorel-screensaver(1).\n";

// Reading a setting takes milliseconds; a settings backend that hangs must not hang the start.
constexpr int kProtectionTimeoutMs = 5000;

// The Qt program beside this one: installed under libexec, or in the same folder in a build
// tree. Found from this program's own location, never from PATH or the environment.
std::string pictureProgram(const char* name = VOREL_PICTURE_PROGRAM) {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const fs::path folder = self.parent_path();
    for (const fs::path& candidate : {folder / VOREL_LIBEXEC_FROM_BIN / name, folder / name}) {
        if (access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal().string();
    }
    return {};
}

class GuardStartup final : public vorel::StartupHost {
  public:
    int runSaver() override {
        // Before the first child: no process of the run, the setting's reader included, can be
        // read or attached to by other processes of the user.
        prctl(PR_SET_DUMPABLE, 0);
        const vorel::DisplaySystem system = vorel::guard::displaySystemHere();
        // --daemonize on X11: the run goes on in a child, and this process returns once the
        // child holds the screen. Forked before the setting's reader starts anything.
        int readyFd = -1;
        if (vorel::guard::daemonizeAsked() && system == vorel::DisplaySystem::X11) {
            const vorel::posix::Detached detached = vorel::posix::detachUntilHeld();
            if (!detached.inChild) return detached.status;
            readyFd = detached.readyFd;
        }
        // Decided once, at the start: nothing written to the settings afterwards changes this
        // run. The question is asked now and answered while the screen is photographed.
        vorel::guard::ProtectionQuery query;
        vorel::guard::GuardOptions options;
        // Asked at several steps of the start; the answer and its complaint come once.
        options.protection = [&query, said = false]() mutable {
            bool failed = false;
            const bool on = query.answer(kProtectionTimeoutMs, failed);
            if (failed && !said)
                vorel::contract::complain(
                    "cannot read the lock setting, so the saver locks to be safe");
            said = true;
            return on;
        };
        // A Wayland session has a front end of its own: X11 would hold nothing there. It tells
        // the idle tool itself when the session is held.
        if (system == vorel::DisplaySystem::Wayland)
            return vorel::guard::handOverToWayland(pictureProgram(VOREL_WAYLAND_PROGRAM),
                                                   options.protection());
        vorel::posix::HeldNotice notice = vorel::posix::HeldNotice::fromEnvironment(readyFd);
        options.held = [&notice] { notice.sayHeld(); };
        options.pictureProgram = pictureProgram();
        // A prompt that cannot start would leave a lock nobody can open: said before anything
        // is covered or held. (The question of protection is then answered first.)
        if (const std::string shortage = vorel::guard::reserveDescriptorsForPicture();
            !shortage.empty()) {
            vorel::contract::complain(shortage);
            if (options.protection()) {
                vorel::contract::complain("password protection is on, so the saver does not start");
                return 1;
            }
        }
        // Tests shorten the time a prompt left alone stays.
        options.timing.promptIdle = vorel::contract::shortenedWait("VOREL_LOCK_PROMPT_TIMEOUT_MS",
                                                                   options.timing.promptIdle);
        return vorel::guard::runGuard(options);
    }
    int runSettings() override {
        vorel::contract::Launch launch;
        launch.run = vorel::contract::Launch::Run::Settings;
        return handOver(launch);
    }
    int changeSaverPassword(std::optional<std::int32_t> parentWindow) override {
        vorel::contract::Launch launch;
        launch.run = vorel::contract::Launch::Run::ChangePassword;
        launch.parentWindow = parentWindow;
        return handOver(launch);
    }

  private:
    // The switch was read here, once: the Qt program is told the run it chose, in this
    // process's place.
    int handOver(const vorel::contract::Launch& launch) {
        const std::string program = pictureProgram();
        if (program.empty()) {
            vorel::contract::complain("cannot find " VOREL_PICTURE_PROGRAM);
            return 1;
        }
        std::vector<std::string> words = vorel::contract::launchArguments(launch);
        words.insert(words.begin(), program);
        std::vector<char*> arguments;
        for (std::string& word : words) arguments.push_back(word.data());
        arguments.push_back(nullptr);
        execv(program.c_str(), arguments.data());
        std::perror("vorel-screensaver: cannot start the settings program");
        return 1;
    }
};

// What the arguments ask for, decided once for running them and for --which-run.
enum class Request { Help, Version, Switch, Mistake };

// The Windows-style switches keep their rule (anything unknown ends at once, quietly), but a
// word in the form of a Linux option that is not ours is a typo in someone's idle-tool line:
// saying so beats never locking without a word.
Request requestOf(int count, char** arguments) {
    if (count == 0 || arguments[0][0] != '-') return Request::Switch;
    const bool alone = count == 1;
    if (std::strcmp(arguments[0], "--version") == 0)
        return alone ? Request::Version : Request::Mistake;
    if (std::strcmp(arguments[0], "--help") == 0) return alone ? Request::Help : Request::Mistake;
    return Request::Mistake;
}

int mistake(int count, char** arguments) {
    if (count > 1 &&
        (std::strcmp(arguments[0], "--help") == 0 || std::strcmp(arguments[0], "--version") == 0)) {
        std::fprintf(stderr,
                     "vorel-screensaver: %s takes no arguments (got '%s'); see "
                     "'vorel-screensaver --help'\n",
                     arguments[0], arguments[1]);
    } else {
        std::fprintf(stderr,
                     "vorel-screensaver: unknown option '%s'; see 'vorel-screensaver --help'\n",
                     arguments[0]);
    }
    return 2;
}

// The switch is read from the arguments as one text, as the system would hand it over.
std::string commandLineOf(int count, char** arguments) {
    std::string commandLine;
    for (int i = 0; i < count; ++i) {
        if (i > 0) commandLine += ' ';
        commandLine += arguments[i];
    }
    return commandLine;
}

// Scripts ask this instead of restating the switch rule; the names (the first word) are stable.
const char* runName(int count, char** arguments) {
    switch (requestOf(count, arguments)) {
        case Request::Help:
            return "help";
        case Request::Version:
            return "version";
        case Request::Mistake:
            return "error";
        case Request::Switch:
            break;
    }
    switch (vorel::chooseRun(commandLineOf(count, arguments))) {
        case vorel::StartupRun::Saver:
            return "saver";
        case vorel::StartupRun::Settings:
            return "settings";
        case vorel::StartupRun::ChangePassword:
            return "change-password";
        case vorel::StartupRun::End:
            break;
    }
    return "end";
}

// Whether a saver run would lock, and why, by the very query the run itself asks at its start;
// inside a Wayland session, the refusal the run itself would give.
std::string lockAnswer() {
    const vorel::DisplaySystem system = vorel::guard::displaySystemHere();
    if (system == vorel::DisplaySystem::Refused) return "refuses: " + vorel::waylandRefusal();
    vorel::guard::ProtectionQuery query;
    bool failed = false;
    query.answer(kProtectionTimeoutMs, failed);
    const std::string answer =
        failed ? "locks: the setting could not be read" : vorel::guard::describe(query.setting());
    return system == vorel::DisplaySystem::Wayland ? answer + vorel::guard::describeWaylandHold()
                                                   : answer;
}

int run(int argc, char** argv) {
    // --daemonize: see wayland_handover.h; only the saver run has a screen to hold.
    vorel::guard::takeDaemonizeOption(argc, argv);
    // The usual requests of a command-line program, answered without touching anything.
    if (argc >= 2 && std::strcmp(argv[1], "--which-run") == 0) {
        const std::string run = runName(argc - 2, argv + 2);
        if (run == "saver")
            std::printf("saver (%s)\n", lockAnswer().c_str());
        else
            std::printf("%s\n", run.c_str());
        return 0;
    }
    switch (requestOf(argc - 1, argv + 1)) {
        case Request::Version:
            std::printf("vorel-screensaver %s\n", VOREL_VERSION);
            return 0;
        case Request::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case Request::Mistake:
            return mistake(argc - 1, argv + 1);
        case Request::Switch:
            break;
    }
    GuardStartup host;
    return vorel::Main(commandLineOf(argc - 1, argv + 1), host);
}

}  // namespace

int main(int argc, char** argv) {
    // Memory running out ends the saver as every other failure does: status 1 and one line, the
    // input given back and the covers gone with the connection, never an abort with a core.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        vorel::contract::complain("out of memory");
        return 1;
    }
}
