#pragma once
// What the guard and the picture process say to each other over their two pipes: one short text
// line per message, so that a stray or truncated write can only ever be an unknown line.
// Guard to picture:  "key CODE STATE", "move X Y", "ping N"
// Picture to guard:  "ready", "prompt 0|1", "checking 0|1", "refused MS", "end", "pong N"
// ("refused MS": a check was refused, and the next may start MS milliseconds from now at the
// earliest; the guard keeps that across picture processes.)
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorel::guard {

struct ChildMessage {
    enum class Kind { Key, Move, Ping, Ready, Prompt, Checking, Refused, End, Pong };
    Kind kind = Kind::Ready;
    // Key: keycode and modifier state; Move: root position; Ping/Pong: sequence;
    // Prompt/Checking: 0 or 1; Refused: milliseconds, not negative.
    std::int64_t a = 0;
    std::int64_t b = 0;
};

// The descriptors the picture process finds its ends on: the input from the guard, its reports
// to the guard, and the photograph.
inline constexpr int kPictureInputFd = 3;
inline constexpr int kPictureReportFd = 4;
inline constexpr int kPicturePhotographFd = 5;

// The longest wait before the next password check that the guard keeps and hands to a new
// picture process ("--next-try-in=MS"), whatever a refusal reported: a broken picture process
// cannot shut the user out for long.
inline constexpr std::int64_t kMaxTryDelayMs = 60000;

std::string encode(const ChildMessage& message);
// Nullopt for anything that is not exactly one known message.
std::optional<ChildMessage> decode(std::string_view line);

// Cuts a byte stream into lines, in time linear in the bytes fed. A line longer than kMaxLine is
// dropped whole, so a peer that writes garbage cannot make the reader grow without bound: after
// next() has returned nullopt it holds at most kMaxLine bytes.
class LineReader final {
  public:
    static constexpr std::size_t kMaxLine = 64;

    // Adds bytes; call next() until it returns nullopt.
    void feed(std::string_view bytes);
    std::optional<std::string> next();
    // Bytes held: what was fed and not yet handed out or dropped.
    std::size_t buffered() const { return pending_.size() - start_; }

  private:
    std::string pending_;
    std::size_t start_ = 0;    // where the next line begins; what is before it is spent
    std::size_t scanned_ = 0;  // no line break between start_ and here
    bool discarding_ = false;
};

}  // namespace vorel::guard
