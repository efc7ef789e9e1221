#pragma once
// The display program's run: the picture aged in the window it was given until a signal ends it.
// It draws and listens for the window's size and exposures, nothing else: no grab, no cover, no
// lock, no input.
#include <string>

#include "hack/hack_options.h"
#include "settings/settings.h"

namespace vorel::hack {

struct RunRequest {
    DrawTarget target;
    Settings settings;
    std::string display;      // empty: $DISPLAY
    std::string helperPath;   // the framework's image helper; empty: none
    bool grabDesktop = true;  // false: the user's framework settings say the desktop is private
    bool verbose = false;
};

// Exit statuses.
inline constexpr int kEnded = 0;       // a signal (or the framework taking its window at its end)
inline constexpr int kFailed = 1;      // no display, no such window, one that went away, ...
inline constexpr int kBadCommand = 2;  // the command line (main's answer)

// Runs until SIGTERM, SIGINT or SIGHUP (kEnded), or until it cannot go on (kFailed, with one
// line on standard error saying why; also when memory runs out).
int runHack(const RunRequest& request);

}  // namespace vorel::hack
