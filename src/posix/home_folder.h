#pragma once
// The folders of the user who runs the program, from the environment and, where that says
// nothing, from the password database.
#include <filesystem>
#include <optional>
#include <string>

namespace vorel::posix {

// The home folder of the account the program runs as, from the password database; nullopt
// when there is no entry or it names no absolute folder.
std::optional<std::string> accountHome();

// The home folder: $HOME when it is an absolute path, else accountHome().
std::optional<std::filesystem::path> homeFolder();

// The settings folder of the Linux programs (xdgSettingsFolder on this process's environment);
// nullopt when nothing names one, and then the defaults hold and nothing is written.
std::optional<std::filesystem::path> settingsFolder();

}  // namespace vorel::posix
