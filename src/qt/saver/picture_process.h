#pragma once
// The picture process of the saver run: the aging picture and the password prompt, drawn inside
// the cover window of the guard that started it. It takes no input from the X server at all:
// every key and move comes from the guard, over a pipe, and only what it reports back (the run
// may end) ends the run.
#include "contract/picture_contract.h"
#include "settings/settings.h"

namespace vorel::qt {

// The first thing the picture process does: the descriptors the guard handed over are closed on
// exec, so that no program it starts (a PAM module's helper) inherits them.
void keepGuardDescriptorsFromPrograms();

// Runs until the guard goes away or the run may end. Exit status.
int runPictureProcess(const contract::Launch& launch, const Settings& settings);

}  // namespace vorel::qt
