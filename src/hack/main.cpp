// "vorel-screensaver-hack": the aging effect as a display program for XScreenSaver. It reads its
// command line and the settings, and hands over to the run.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "hack/framework_prefs.h"
#include "hack/hack_options.h"
#include "hack/hack_run.h"
#include "posix/home_folder.h"
#include "settings/settings_file.h"

namespace {

int run(int argc, char** argv) {
    using namespace vorel::hack;
    const std::vector<std::string_view> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParsedCommand parsed = parseHackCommand(words);
    if (parsed.what == ParsedCommand::What::Help) {
        std::fputs(usageText().c_str(), stdout);
        return EXIT_SUCCESS;
    }
    if (parsed.what == ParsedCommand::What::Error) {
        std::fprintf(stderr, "%s: %s\n", kProgramName, parsed.error.c_str());
        return kBadCommand;
    }
    const TargetChoice choice = chooseTarget(parsed.options, std::getenv("XSCREENSAVER_WINDOW"));
    if (!choice.target) {
        std::fprintf(stderr, "%s: %s\n", kProgramName, choice.error.c_str());
        return kBadCommand;
    }
    RunRequest request;
    request.target = *choice.target;
    request.settings = applyOptions(
        vorel::LoadSettings(vorel::posix::settingsFolder().value_or(std::filesystem::path())),
        parsed.options);
    request.display = parsed.options.display;
    request.helperPath = VOREL_IMAGE_HELPER;
    // The framework's own switch, read from where its image helper reads it.
    request.grabDesktop = grabDesktopImages(vorel::posix::homeFolder());
    request.verbose = parsed.options.verbose;
    return runHack(request);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", vorel::hack::kProgramName);
        return vorel::hack::kFailed;
    }
}
