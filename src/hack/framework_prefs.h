#pragma once
// What the framework's own settings file (~/.xscreensaver) says about the pictures its display
// programs may show, read as its image helper reads it.
#include <filesystem>
#include <optional>
#include <string_view>

namespace vorel::hack {

// A boolean as the framework's resources write it: true, yes, on or 1; false, no, off or 0 (any
// case, blanks around); nullopt for anything else.
std::optional<bool> frameworkBoolean(std::string_view value);

// grabDesktopImages in the text of a ~/.xscreensaver: the last line that sets it counts. Unset,
// the framework's default: on. Set to something that is no boolean: off, as the framework reads
// a spoiled boolean resource (and as keeps the desktop private when in doubt).
bool grabDesktopImagesIn(std::string_view settingsText);

// The same from the file in the home folder. A file that is absent or cannot be read leaves the
// default (on), as it does for the framework's image helper, whose choice this must match.
bool grabDesktopImages(const std::optional<std::filesystem::path>& home);

}  // namespace vorel::hack
