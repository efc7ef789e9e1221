#pragma once
// The four-line settings file, byte-identical on both systems.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/message_sink.h"
#include "settings/settings.h"

namespace vorel {

inline constexpr char kSettingsFileName[] = "Vorel_Screensaver_Config.cfg";
inline constexpr char kSaveErrorText[] = "An error occurred while writing the settings file";
inline constexpr char kSaveErrorTitle[] = "Error!";

// Four short lines; a longer file is not ours.
inline constexpr std::size_t kMaxSettingsFileBytes = 64 * 1024;

std::string formatSettingsFile(const Settings& settings);
// nullopt on any read error: fewer than four numbers, a field that is not a number, a number
// outside the 16-bit range, a text longer than kMaxSettingsFileBytes.
std::optional<Settings> parseSettingsFile(std::string_view text);

// One number as a line of the file holds it: a decimal, optionally signed and with a fraction,
// rounded half to even into 16 bits; nullopt for any other text or a number outside that range.
std::optional<std::int16_t> fileNumber(std::string_view text);
// A percentage as the file holds it, in hundredths: the text read as fileNumber reads it after
// moving the point two places to the right. nullopt where fileNumber would give none.
std::optional<float> filePercent(std::string_view text);

// The Linux settings folder: $XDG_CONFIG_HOME/vorel-screensaver when that is an absolute path,
// else <home>/.config/vorel-screensaver, the home being $HOME when that is absolute, else the
// account's home from the password database. Any of them may be null. Without any, nullopt:
// never a folder relative to the working folder, which may be anybody's.
std::optional<std::filesystem::path> xdgSettingsFolder(const char* xdgConfigHome, const char* home,
                                                       const char* accountHome);

// What reading the file found. Unreadable: it is there, but could not be read (its mode, a
// folder in the way); a write must not replace what nobody has seen.
enum class SettingsFileState { Read, Missing, Unreadable, Spoiled, NoFolder };
struct LoadedSettings {
    Settings settings;  // the defaults unless Read
    SettingsFileState state = SettingsFileState::Missing;
};

// Reads <folder>/Vorel_Screensaver_Config.cfg. An empty folder is none (NoFolder).
LoadedSettings ReadSettingsFile(const std::filesystem::path& folder);
// The same, where only the settings count: any error gives all four defaults.
Settings LoadSettings(const std::filesystem::path& folder);
// Writes the file (creating the folder when needed): a new file made only by us beside it, then
// renamed over it, so a failed write never leaves a truncated file, and nothing planted beside it
// is written through. An existing file keeps its mode; a settings file that is a symbolic link
// is written where the link points. On failure tells the sink (with the file and the system's
// reason as the detail) and returns false; the previous file, if any, is left as it was.
bool SaveSettings(const std::filesystem::path& folder, const Settings& settings, MessageSink& sink);

}  // namespace vorel
