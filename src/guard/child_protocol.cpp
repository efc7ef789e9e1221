#include "guard/child_protocol.h"

#include <charconv>

namespace vorel::guard {

namespace {

struct Name {
    ChildMessage::Kind kind;
    std::string_view word;
    int numbers;
};

constexpr Name kNames[] = {
    {ChildMessage::Kind::Key, "key", 2},         {ChildMessage::Kind::Move, "move", 2},
    {ChildMessage::Kind::Ping, "ping", 1},       {ChildMessage::Kind::Ready, "ready", 0},
    {ChildMessage::Kind::Prompt, "prompt", 1},   {ChildMessage::Kind::Checking, "checking", 1},
    {ChildMessage::Kind::Refused, "refused", 1}, {ChildMessage::Kind::End, "end", 0},
    {ChildMessage::Kind::Pong, "pong", 1},
};

// One decimal number, optionally negative, and nothing else.
bool readNumber(std::string_view text, std::int64_t& value) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}

}  // namespace

std::string encode(const ChildMessage& message) {
    for (const Name& name : kNames) {
        if (name.kind != message.kind) continue;
        std::string line(name.word);
        if (name.numbers >= 1) line += ' ' + std::to_string(message.a);
        if (name.numbers >= 2) line += ' ' + std::to_string(message.b);
        line += '\n';
        return line;
    }
    return {};
}

std::optional<ChildMessage> decode(std::string_view line) {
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
        ChildMessage message;
        message.kind = name.kind;
        if (name.numbers >= 1 && !readNumber(words[1], message.a)) return std::nullopt;
        if (name.numbers >= 2 && !readNumber(words[2], message.b)) return std::nullopt;
        if ((name.kind == ChildMessage::Kind::Prompt ||
             name.kind == ChildMessage::Kind::Checking) &&
            message.a != 0 && message.a != 1)
            return std::nullopt;
        if (name.kind == ChildMessage::Kind::Refused && message.a < 0) return std::nullopt;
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

}  // namespace vorel::guard
