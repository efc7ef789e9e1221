#include "posix/home_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "settings/settings_file.h"

namespace vorel::posix {

std::optional<std::string> accountHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir || found->pw_dir[0] != '/')
        return std::nullopt;
    return std::string(found->pw_dir);
}

std::optional<std::filesystem::path> homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::filesystem::path(home);
    const auto account = accountHome();
    if (!account) return std::nullopt;
    return std::filesystem::path(*account);
}

std::optional<std::filesystem::path> settingsFolder() {
    // The database is asked only when the environment names no folder.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if ((xdg && *xdg == '/') || (home && *home == '/'))
        return xdgSettingsFolder(xdg, home, nullptr);
    const auto account = accountHome();
    return xdgSettingsFolder(xdg, home, account ? account->c_str() : nullptr);
}

}  // namespace vorel::posix
