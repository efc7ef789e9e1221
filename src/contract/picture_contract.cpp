#include "contract/picture_contract.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vorel::contract {

namespace {

// Each message's word and the fields its numbers go into, in order.
struct Name {
    Message::Kind kind;
    std::string_view word;
    int numbers;
    // The largest value of its numbers (all are at least 0).
    std::int64_t most;
};

constexpr std::int64_t kAny = INT64_MAX;
constexpr Name kNames[] = {
    {Message::Kind::Key, "key", 2, UINT32_MAX},   {Message::Kind::Open, "open", 2, kMaxTryDelayMs},
    {Message::Kind::Close, "close", 0, 0},        {Message::Kind::Slow, "slow", 0, 0},
    {Message::Kind::Ping, "ping", 1, kAny},       {Message::Kind::Ready, "ready", 0, 0},
    {Message::Kind::Opened, "opened", 0, 0},      {Message::Kind::Closed, "closed", 1, 3},
    {Message::Kind::Checking, "checking", 0, 0},  {Message::Kind::Asking, "asking", 0, 0},
    {Message::Kind::Refused, "refused", 1, kAny}, {Message::Kind::Expired, "expired", 0, 0},
    {Message::Kind::Accepted, "accepted", 0, 0},  {Message::Kind::Pong, "pong", 1, kAny},
};

// The numbers a message carries on its line, in order.
void numbersOf(const Message& m, std::int64_t (&n)[2]) {
    switch (m.kind) {
        case Message::Kind::Key:
            n[0] = m.keycode, n[1] = m.keyState;
            return;
        case Message::Kind::Open:
            n[0] = m.milliseconds, n[1] = m.detail;
            return;
        case Message::Kind::Refused:
            n[0] = m.milliseconds;
            return;
        case Message::Kind::Closed:
            n[0] = m.detail;
            return;
        case Message::Kind::Ping:
        case Message::Kind::Pong:
            n[0] = m.sequence;
            return;
        default:
            return;
    }
}

// The other way; false when a number does not fit its field.
bool setNumbers(Message& m, const std::int64_t (&n)[2]) {
    switch (m.kind) {
        case Message::Kind::Key:
            m.keycode = static_cast<std::uint32_t>(n[0]);
            m.keyState = static_cast<std::uint32_t>(n[1]);
            return true;
        case Message::Kind::Open:
            m.milliseconds = n[0];
            m.detail = static_cast<int>(n[1]);
            return n[1] <= 1;
        case Message::Kind::Refused:
            m.milliseconds = n[0];
            return true;
        case Message::Kind::Closed:
            m.detail = static_cast<int>(n[0]);
            return true;
        case Message::Kind::Ping:
        case Message::Kind::Pong:
            m.sequence = n[0];
            return true;
        default:
            return true;
    }
}

// One decimal number that fits `value`, optionally negative, and nothing else: no sign of '+',
// no blank, no trailing text.
template <typename Number>
bool readNumber(std::string_view text, Number& value) {
    if (text.empty()) return false;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    return error == std::errc() && end == last;
}

// True when `word` is `name` followed by a value, which lands in `value`.
bool option(std::string_view word, std::string_view name, std::string_view& value) {
    if (!word.starts_with(name)) return false;
    value = word.substr(name.size());
    return true;
}

constexpr std::string_view kPictureRun = "--picture-process";
constexpr std::string_view kSettingsRun = "--settings";
constexpr std::string_view kChangePasswordRun = "--change-password";

std::optional<Launch> parsePicture(int argc, const char* const* argv) {
    Launch launch;
    bool window = false, width = false, height = false, protection = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view word = argv[i];
        std::string_view value;
        if (option(word, "--window=", value)) {
            window = readNumber(value, launch.window) && launch.window != 0;
        } else if (option(word, "--width=", value)) {
            width = readNumber(value, launch.width) && launch.width > 0 && launch.width <= 32767;
        } else if (option(word, "--height=", value)) {
            height =
                readNumber(value, launch.height) && launch.height > 0 && launch.height <= 32767;
        } else if (option(word, "--protected=", value)) {
            protection = value == "0" || value == "1";
            launch.protectedRun = value == "1";
        } else {
            return std::nullopt;
        }
    }
    if (!window || !width || !height || !protection) return std::nullopt;
    return launch;
}

}  // namespace

std::string encode(const Message& message) {
    for (const Name& name : kNames) {
        if (name.kind != message.kind) continue;
        std::int64_t numbers[2] = {0, 0};
        numbersOf(message, numbers);
        std::string line(name.word);
        for (int i = 0; i < name.numbers; ++i) line += ' ' + std::to_string(numbers[i]);
        line += '\n';
        return line;
    }
    return {};
}

std::optional<Message> decode(std::string_view line) {
    std::string_view words[4];
    int count = 0;
    while (!line.empty()) {
        const std::size_t blank = line.find(' ');
        const std::string_view word = line.substr(0, blank);
        if (word.empty() || count == 4) return std::nullopt;
        words[count++] = word;
        if (blank == std::string_view::npos) break;
        line.remove_prefix(blank + 1);
        if (line.empty()) return std::nullopt;  // a trailing blank is not our writing
    }
    if (count == 0) return std::nullopt;
    for (const Name& name : kNames) {
        if (words[0] != name.word || count != name.numbers + 1) continue;
        Message message;
        message.kind = name.kind;
        std::int64_t numbers[2] = {0, 0};
        for (int i = 0; i < name.numbers; ++i) {
            if (!readNumber(words[i + 1], numbers[i]) || numbers[i] < 0) return std::nullopt;
            // The second number of a key is a state, of an open a notice: both small.
            if (i == 0 && numbers[i] > name.most) return std::nullopt;
            if (i == 1 && numbers[i] > (name.kind == Message::Kind::Open ? 1 : UINT32_MAX))
                return std::nullopt;
        }
        if (!setNumbers(message, numbers)) return std::nullopt;
        return message;
    }
    return std::nullopt;
}

void LineReader::feed(std::string_view bytes) {
    // What was handed out goes once a feed, not once a line: the reader stays linear however
    // many lines a feed holds.
    pending_.erase(0, start_);
    scanned_ -= start_;
    start_ = 0;
    pending_.append(bytes);
}

std::optional<std::string> LineReader::next() {
    for (;;) {
        const std::size_t end = pending_.find('\n', scanned_);
        if (end == std::string::npos) {
            if (pending_.size() - start_ > kMaxLine) {
                // Too long to be ours: forget it and everything up to the next line break.
                discarding_ = true;
                pending_.clear();
                start_ = 0;
            }
            scanned_ = pending_.size();
            return std::nullopt;
        }
        const std::size_t begin = start_;
        start_ = scanned_ = end + 1;
        if (discarding_) {
            discarding_ = false;
            continue;
        }
        if (end - begin > kMaxLine) continue;
        return pending_.substr(begin, end - begin);
    }
}

std::vector<std::string> launchArguments(const Launch& launch) {
    switch (launch.run) {
        case Launch::Run::Settings:
            return {std::string(kSettingsRun)};
        case Launch::Run::ChangePassword: {
            std::vector<std::string> words{std::string(kChangePasswordRun)};
            if (launch.parentWindow)
                words.push_back("--parent-window=" + std::to_string(*launch.parentWindow));
            return words;
        }
        case Launch::Run::Picture:
            break;
    }
    std::vector<std::string> words = {
        std::string(kPictureRun),
        "--window=" + std::to_string(launch.window),
        "--width=" + std::to_string(launch.width),
        "--height=" + std::to_string(launch.height),
        std::string("--protected=") + (launch.protectedRun ? "1" : "0"),
    };
    return words;
}

std::optional<Launch> parseLaunch(int argc, const char* const* argv) {
    if (argc < 1 || !argv || !argv[0]) return std::nullopt;
    const std::string_view run = argv[0];
    if (run == kPictureRun) return parsePicture(argc - 1, argv + 1);
    Launch launch;
    if (run == kSettingsRun && argc == 1) {
        launch.run = Launch::Run::Settings;
        return launch;
    }
    if (run != kChangePasswordRun || argc > 2) return std::nullopt;
    launch.run = Launch::Run::ChangePassword;
    if (argc == 2) {
        std::string_view value;
        std::int32_t parent = 0;
        if (!option(argv[1], "--parent-window=", value) || !readNumber(value, parent))
            return std::nullopt;
        launch.parentWindow = parent;
    }
    return launch;
}

void complain(std::string_view text) {
    std::fprintf(stderr, "vorel-screensaver: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

void complainNoDisplay() {
    const char* display = std::getenv("DISPLAY");
    complain(std::string("cannot connect to the X display ") +
             (display && *display ? display : "(DISPLAY is not set)"));
}

std::chrono::milliseconds shortenedWait(const char* name, std::chrono::milliseconds standard) {
    const char* text = std::getenv(name);
    if (!text || !*text) return standard;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (*end != '\0' || value <= 0 || value > standard.count()) return standard;
    return std::chrono::milliseconds(value);
}

}  // namespace vorel::contract
