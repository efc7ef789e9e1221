#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <system_error>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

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

std::optional<std::filesystem::path> xdgSettingsFolder(const char* xdgConfigHome, const char* home,
                                                       const char* accountHome) {
    if (xdgConfigHome && *xdgConfigHome == '/')
        return std::filesystem::path(xdgConfigHome) / "vorel-screensaver";
    for (const char* folder : {home, accountHome})
        if (folder && *folder == '/')
            return std::filesystem::path(folder) / ".config" / "vorel-screensaver";
    return std::nullopt;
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

LoadedSettings ReadSettingsFile(const std::filesystem::path& folder) {
    if (folder.empty()) return {Settings{}, SettingsFileState::NoFolder};
    const std::filesystem::path file = settingsPath(folder);
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    if (!in) {
        // Gone (or a link to nothing) is no file; there but closed to us is a file not read.
        const bool there =
            std::filesystem::exists(file, ec) ||
            (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory);
        return {Settings{}, there ? SettingsFileState::Unreadable : SettingsFileState::Missing};
    }
    // One byte more than a file of ours can have, so that a longer one is seen as such and
    // refused, never read as the shorter numbers that a cut would leave.
    std::string text(kMaxSettingsFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return {Settings{}, SettingsFileState::Unreadable};  // a folder, an I/O error
    text.resize(static_cast<std::size_t>(in.gcount()));
    const std::optional<Settings> settings = parseSettingsFile(text);
    if (!settings) return {Settings{}, SettingsFileState::Spoiled};
    return {*settings, SettingsFileState::Read};
}

Settings LoadSettings(const std::filesystem::path& folder) {
    return ReadSettingsFile(folder).settings;
}

namespace {

std::string systemReason(int error) {
    return error ? std::generic_category().message(error) : std::string("unknown error");
}

// Where the bytes go: the settings file itself, or, when it is a symbolic link, the file it
// leads to (each relative link read from its own folder), so that a user who keeps the file
// elsewhere keeps it there. Empty with the reason when the links cannot be followed.
std::filesystem::path writeTarget(const std::filesystem::path& file, std::string& reason) {
    std::filesystem::path at = file;
    for (int links = 0; links < 40; ++links) {
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::symlink_status(at, ec);
        if (!std::filesystem::is_symlink(status)) return at;
#ifndef _WIN32
        // Only a link the user made is followed: one that another user could put in a shared
        // folder must not lead the write to a file of the user's choosing for them.
        struct stat link {};
        if (lstat(at.c_str(), &link) == 0 && link.st_uid != geteuid()) {
            reason = "the link " + at.string() + " belongs to another user";
            return {};
        }
#endif
        const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
        if (ec) {
            reason = "cannot read the link " + at.string() + ": " + ec.message();
            return {};
        }
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    reason = "it is a link in a loop of links";
    return {};
}

#ifdef _WIN32
// Windows: the fixed name beside the file, created anew (a stale one removed first), then
// renamed over it.
std::string writeReplacing(const std::filesystem::path& target, const std::string& bytes) {
    std::filesystem::path temporary = target;
    temporary += ".new";
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    const int fd =
        _wopen(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return systemReason(errno);
    std::string reason;
    if (_write(fd, bytes.data(), static_cast<unsigned>(bytes.size())) !=
        static_cast<int>(bytes.size()))
        reason = systemReason(errno);
    if (_close(fd) != 0 && reason.empty()) reason = systemReason(errno);
    if (reason.empty()) {
        std::filesystem::rename(temporary, target, ec);
        if (ec) reason = ec.message();
    }
    if (!reason.empty()) std::filesystem::remove(temporary, ec);
    return reason;
}
#else
// A file of a random name that only this call can have made (exclusive, and never through a
// link someone put there), in the target's folder so that the rename is atomic; it takes the
// old file's mode before the bytes go in. Empty when done, else the system's reason.
std::string writeReplacing(const std::filesystem::path& target, const std::string& bytes) {
    struct stat old {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode = umask(0);
        umask(mode);
        mode = 0666 & ~mode;
    }
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string name = (folder / (target.filename().string() + ".new.XXXXXX")).string();
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return systemReason(errno);
    std::string reason;
    if (fchmod(fd, mode) != 0) reason = systemReason(errno);
    for (std::size_t done = 0; reason.empty() && done < bytes.size();) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0)
            reason = systemReason(errno);
        else
            done += static_cast<std::size_t>(wrote);
    }
    // On the disk before the name moves, or a crash could leave an empty file under the name.
    if (reason.empty() && fsync(fd) != 0) reason = systemReason(errno);
    if (close(fd) != 0 && reason.empty()) reason = systemReason(errno);
    if (reason.empty() && ::rename(name.c_str(), target.c_str()) != 0) reason = systemReason(errno);
    if (!reason.empty()) unlink(name.c_str());
    return reason;
}
#endif

}  // namespace

bool SaveSettings(const std::filesystem::path& folder, const Settings& settings,
                  MessageSink& sink) {
    const std::filesystem::path file = settingsPath(folder);
    std::error_code ec;
    // The system's own words for the first step that failed, for the user to act on.
    std::string reason;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) reason = ec.message();
    }
    std::filesystem::path target;
    if (reason.empty()) target = writeTarget(file, reason);
    if (reason.empty()) {
        reason = writeReplacing(target, formatSettingsFile(settings));
        if (!reason.empty() && target != file)
            reason = "it is a link to " + target.string() + ": " + reason;
    }
    if (reason.empty()) return true;
    sink.showCriticalError(kSaveErrorText, kSaveErrorTitle, file.string() + ": " + reason);
    return false;
}

}  // namespace vorel
