// The settings reader on any bytes: whatever it accepts is settings a file can hold, is written in
// the exact four-line form, and reads back as the same settings.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "settings/settings_file.h"

namespace {

using vorel::Settings;

// One line as it is written: a blank or a minus, the decimal number without leading zeros, one
// blank, CR LF; the number within 16 bits.
bool isWrittenLine(std::string_view line) {
    if (line.size() < 5 || line.substr(line.size() - 3) != " \r\n") return false;
    const bool negative = line.front() == '-';
    if (!negative && line.front() != ' ') return false;
    const std::string_view digits = line.substr(1, line.size() - 4);
    if (digits.empty() || digits.size() > 5) return false;
    if (digits.size() > 1 && digits.front() == '0') return false;
    if (negative && digits == "0") return false;
    long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    return value >= std::numeric_limits<std::int16_t>::min() &&
           value <= std::numeric_limits<std::int16_t>::max();
}

bool hasTheFourLineForm(std::string_view file) {
    for (int line = 0; line < 4; ++line) {
        const std::size_t end = file.find('\n');
        if (end == std::string_view::npos || !isWrittenLine(file.substr(0, end + 1))) return false;
        file.remove_prefix(end + 1);
    }
    return file.empty();
}

// Written, read back and written again: the same bytes, and for settings that came from a file
// the same settings.
void checkRoundTrip(const Settings& settings, bool fromFile) {
    const std::string written = vorel::formatSettingsFile(settings);
    VOREL_FUZZ_CHECK(hasTheFourLineForm(written));
    const auto reread = vorel::parseSettingsFile(written);
    VOREL_FUZZ_CHECK(reread.has_value());
    VOREL_FUZZ_CHECK(vorel::fileCanHold(*reread));
    VOREL_FUZZ_CHECK(vorel::formatSettingsFile(*reread) == written);
    if (fromFile) VOREL_FUZZ_CHECK(*reread == settings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = vorel::parseSettingsFile(text);
    if (size > vorel::kMaxSettingsFileBytes) VOREL_FUZZ_CHECK(!read.has_value());
    if (read) {
        VOREL_FUZZ_CHECK(vorel::fileCanHold(*read));
        checkRoundTrip(*read, true);
    }

    // The same bytes taken as settings in memory, whatever they hold (NaN, infinities, values
    // no file can hold): the writer still writes a file that reads back.
    if (size >= 12) {
        Settings raw;
        std::memcpy(&raw.mode, data, 2);
        std::memcpy(&raw.speed, data + 2, 4);
        std::memcpy(&raw.maxDevPerc, data + 6, 4);
        std::memcpy(&raw.refreshInterval, data + 10, 2);
        checkRoundTrip(raw, false);
    }
    return 0;
}
