#pragma once
// The picture process of the saver run: the aging picture and the password prompt, drawn inside
// the cover window of the guard that started it. It takes no input from the X server at all:
// every key and move comes from the guard, over a pipe, and only what it reports back (the run
// may end) ends the run.
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <optional>

#include "settings/settings.h"

class QWidget;

namespace vorel::qt {

struct PictureOptions {
    quint32 window = 0;  // the guard's cover window to draw into
    int width = 0;       // of the photograph, in device pixels
    int height = 0;
    bool protectedRun = false;
    bool openPrompt = false;      // bring the prompt up at once (the one before was lost)
    bool checkAbandoned = false;  // and say that the last check was given up
    // What is left of PAM's fail delay after a refusal in a process before this one.
    std::chrono::milliseconds nextTryIn{0};
};

// From the arguments after "--picture-process"; nullopt for anything the guard would not write.
std::optional<PictureOptions> parsePictureOptions(int argc, char** argv);

// The first thing the picture process does: the descriptors the guard handed over are closed on
// exec, so that no program it starts (a PAM module's helper) inherits them.
void keepGuardDescriptorsFromPrograms();

// Runs until the guard goes away or the run may end. Exit status.
int runPictureProcess(const PictureOptions& options, const Settings& settings);

}  // namespace vorel::qt
