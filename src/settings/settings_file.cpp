#include "settings/settings_file.h"

#include <cerrno>
#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>

#include "base/rounding.h"
#include "settings/decimal_text.h"

namespace vorel {

namespace {

// The stored hundredths, floor(v * 100 + 0.5), with v * 100 taken in single precision as the
// value itself is single. Kept within the 16-bit range: a larger number would make the next load
// fail and throw away all four settings.
long hundredths(float value) {
    const float scaled = value * 100.0f;
    if (std::isnan(scaled)) return 0;
    const double stored = std::floor(static_cast<double>(scaled) + 0.5);
    if (stored > std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    if (stored < std::numeric_limits<std::int16_t>::min())
        return std::numeric_limits<std::int16_t>::min();
    return static_cast<long>(stored);
}

void appendNumber(std::string& out, long n) {
    if (n >= 0) out += ' ';
    out += std::to_string(n);
    out += " \r\n";
}

// A decimal number, optionally signed and with a fraction, times scale (a power of ten, so the
// digits only move): the nearest double, then rounded half to even into 16 bits, the conversion a
// 16-bit read performs.
std::optional<std::int16_t> scaledInt16(std::string_view field, double scale) {
    bool negative = false;
    if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    const std::optional<double> value = unsignedDecimalValue(field);
    if (!value) return std::nullopt;
    const double rounded = roundHalfEven((negative ? -*value : *value) * scale);
    if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
          rounded <= std::numeric_limits<std::int16_t>::max()))
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

// Fields are separated by blanks, commas and line ends; one comma may follow a field's blanks.
class FieldReader {
  public:
    explicit FieldReader(std::string_view text) : text_(text) {}

    // The next field as a 16-bit number; nullopt when there is none or it is not a number that
    // fits.
    std::optional<std::int16_t> next16() {
        while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !isSpace(text_[pos_]) && text_[pos_] != ',') ++pos_;
        const std::string_view field = text_.substr(start, pos_ - start);
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
        if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
        return fileNumber(field);
    }

  private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    std::string_view text_;
    std::size_t pos_ = 0;
};

std::filesystem::path settingsPath(const std::filesystem::path& folder) {
    return folder / kSettingsFileName;
}

}  // namespace

std::optional<std::int16_t> fileNumber(std::string_view text) { return scaledInt16(text, 1.0); }

std::optional<float> filePercent(std::string_view text) {
    const std::optional<std::int16_t> hundredths = scaledInt16(text, 100.0);
    if (!hundredths) return std::nullopt;
    // The division a load makes of the stored number.
    return static_cast<float>(*hundredths / 100.0);
}

std::filesystem::path xdgSettingsFolder(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome && *xdgConfigHome == '/')
        return std::filesystem::path(xdgConfigHome) / "vorel-screensaver";
    return std::filesystem::path(home && *home ? home : ".") / ".config" / "vorel-screensaver";
}

std::string formatSettingsFile(const Settings& settings) {
    std::string out;
    appendNumber(out, settings.mode);
    appendNumber(out, hundredths(settings.speed));
    appendNumber(out, hundredths(settings.maxDevPerc));
    appendNumber(out, settings.refreshInterval);
    return out;
}

std::optional<Settings> parseSettingsFile(std::string_view text) {
    if (text.size() > kMaxSettingsFileBytes) return std::nullopt;
    FieldReader reader(text);
    const auto mode = reader.next16();
    const auto speed = reader.next16();
    const auto maxDev = reader.next16();
    const auto interval = reader.next16();
    if (!mode || !speed || !maxDev || !interval) return std::nullopt;
    Settings s;
    s.mode = *mode;
    s.speed = static_cast<float>(*speed / 100.0);
    s.maxDevPerc = static_cast<float>(*maxDev / 100.0);
    s.refreshInterval = *interval;
    return s;
}

Settings LoadSettings(const std::filesystem::path& folder) {
    std::ifstream in(settingsPath(folder), std::ios::binary);
    if (!in) return Settings{};
    // One byte more than a file of ours can have, so that a longer one is seen as such and
    // refused, never read as the shorter numbers that a cut would leave.
    std::string text(kMaxSettingsFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return parseSettingsFile(text).value_or(Settings{});
}

bool SaveSettings(const std::filesystem::path& folder, const Settings& settings,
                  MessageSink& sink) {
    // Written beside the real file and renamed over it, so a failed write never leaves a
    // truncated file behind.
    const std::filesystem::path target = settingsPath(folder);
    std::filesystem::path temporary = target;
    temporary += ".new";
    std::error_code ec;
    // The system's own words for the first step that failed, for the user to act on.
    std::string reason;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) reason = ec.message();
    }
    if (reason.empty()) {
        const std::string bytes = formatSettingsFile(settings);
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) reason = errno ? std::generic_category().message(errno) : "cannot create it";
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (out.fail() && reason.empty())
            reason = errno ? std::generic_category().message(errno) : "cannot write it";
        if (reason.empty()) {
            std::filesystem::rename(temporary, target, ec);
            if (ec) reason = ec.message();
        }
        if (!reason.empty()) std::filesystem::remove(temporary, ec);
    }
    if (reason.empty()) return true;
    sink.showCriticalError(kSaveErrorText, kSaveErrorTitle, target.string() + ": " + reason);
    return false;
}

}  // namespace vorel
