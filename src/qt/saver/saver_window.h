#pragma once
#include <functional>

#include "settings/settings.h"

class QWidget;

namespace vorel::qt {

// What the saver needs of password protection; the lock part provides it.
struct SaverLock {
    std::function<bool()> isPasswordProtected = [] { return false; };
    std::function<bool(QWidget* over)> verifyPassword = [](QWidget*) { return true; };
};

// The saver run: photograph, cover the screen, age, end on a key or movement. Exit status.
int runSaverRun(const Settings& settings, const SaverLock& lock);

}  // namespace vorel::qt
