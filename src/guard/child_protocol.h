#pragma once
// What the guard and the picture process say to each other over their two pipes: one short text
// line per message, so that a stray or truncated write can only ever be an unknown line.
// Guard to picture:  "key CODE STATE", "move X Y", "ping N"
// Picture to guard:  "ready", "prompt 0|1", "checking 0|1", "end", "pong N"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorel::guard {

struct ChildMessage {
    enum class Kind { Key, Move, Ping, Ready, Prompt, Checking, End, Pong };
    Kind kind = Kind::Ready;
    // Key: keycode and modifier state; Move: root position; Ping/Pong: sequence;
    // Prompt/Checking: 0 or 1.
    std::int64_t a = 0;
    std::int64_t b = 0;
};

std::string encode(const ChildMessage& message);
// Nullopt for anything that is not exactly one known message.
std::optional<ChildMessage> decode(std::string_view line);

// Cuts a byte stream into lines. A line longer than kMaxLine is dropped whole, so a peer that
// writes garbage cannot make the reader grow without bound.
class LineReader final {
  public:
    static constexpr std::size_t kMaxLine = 64;

    // Adds bytes; call next() until it returns nullopt.
    void feed(std::string_view bytes);
    std::optional<std::string> next();

  private:
    std::string pending_;
    std::size_t scanned_ = 0;
    bool discarding_ = false;
};

}  // namespace vorel::guard
