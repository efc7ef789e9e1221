#pragma once
// From the command-line text to one of the program's four runs.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/startup_host.h"

namespace vorel {

enum class StartupRun { Saver, Settings, ChangePassword, End };

// Blanks trimmed, lower-cased, the first two characters decide.
StartupRun chooseRun(std::string_view commandLine);

// The parent window for "/a": the text after the first three characters of the untrimmed command
// line, as a 32-bit integer; nullopt when there is no such number.
std::optional<std::int32_t> parentWindowFromCommandLine(std::string_view commandLine);

// Dispatches to the chosen run; "/p" and anything unknown end at once with status 0.
int Main(std::string_view commandLine, StartupHost& host);

}  // namespace vorel
