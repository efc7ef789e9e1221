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
// else <home>/.config/vorel-screensaver (the current folder without a home). Either may be null.
std::filesystem::path xdgSettingsFolder(const char* xdgConfigHome, const char* home);

// Reads <folder>/Vorel_Screensaver_Config.cfg; any error gives all four defaults.
Settings LoadSettings(const std::filesystem::path& folder);
// Writes the file (creating the folder when needed). On failure tells the sink (with the file
// and the system's reason as the detail) and returns false; the previous file, if any, is left
// as it was.
bool SaveSettings(const std::filesystem::path& folder, const Settings& settings, MessageSink& sink);

}  // namespace vorel
