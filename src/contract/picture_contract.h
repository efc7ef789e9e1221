#pragma once
// The contract between vorel-screensaver (the guard, which holds the screen and the input) and
// vorel-screensaver-ui (the picture program, which draws and asks for the password). Both sides
// include this file and nothing else of each other; it uses no toolkit and no X11.
//
// LAUNCH. The guard starts the picture program with one of three runs, written by
// launchArguments() and read by parseLaunch() (argv without the program's own name):
//   --picture-process --window=ID --width=W --height=H --protected=0|1
//       the saver run's picture: draw into the guard's cover window ID a photograph of W x H
//       pixels (each 1 to 32767). The prompt opens only when the guard says so ("open").
//   --settings
//       the settings dialog ("/c").
//   --change-password [--parent-window=N]
//       the password change ("/a"), transient for window N when the switch named one.
// A word the guard never writes, a number out of range or a missing option refuses the whole
// command line: the picture program is started by the guard alone, and the guard has already
// read the Windows-style switch.
//
// DESCRIPTORS of a picture run, open in the picture process at start:
//   3 (kInputFd)       guard to picture: the input the guard holds, as messages
//   4 (kReportFd)      picture to guard: what the picture process reports, as messages
//   5 (kPhotographFd)  the photograph: width x height 32-bit pixels 0x00RRGGBB, top-down, in
//                      memory to map
//
// MESSAGES. One text line each, ending in '\n', at most LineReader::kMaxLine bytes: a stray or
// truncated write can only ever be an unknown line, and an unknown line is dropped. The guard's
// lock session (saver/lock_session.h) decides; the picture process draws, runs PAM and reports.
//   guard to picture
//     key CODE STATE    a key for the open prompt: X keycode and the modifier and layout-group
//     state open MS NOTICE    open the prompt; start no check before MS milliseconds (PAM's fail
//     delay
//                       kept by the guard); NOTICE 1: say the last check was lost, 0: nothing
//     close             close the prompt (left alone too long), dropping its conversation
//     slow              say on the prompt that the check is still running and Esc gives it up
//     ping N            are you alive? answered with "pong N"
//   picture to guard
//     ready             started and drawing: the restart back-off may relax
//     opened            the prompt is on the screen
//     closed HOW        the prompt went: 0 Esc, 1 told to close, 2 after a refusal held out for
//                       its whole fail delay, 3 accepted
//     checking          PAM works: its conversation began, or an answer went to it
//     asking            PAM asked a question and waits for the user
//     refused MS        PAM refused and asked for MS milliseconds of fail delay (not negative)
//     expired           the password has expired: the prompt goes on to change it
//     accepted          PAM accepted: the run may end
//     pong N            the answer to "ping N"
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorel::contract {

inline constexpr int kInputFd = 3;
inline constexpr int kReportFd = 4;
inline constexpr int kPhotographFd = 5;

// The longest wait before the next password check that the guard keeps and hands on, whatever
// a refusal reported: a broken picture process cannot shut the user out for long.
inline constexpr std::int64_t kMaxTryDelayMs = 60000;

struct Message {
    enum class Kind {
        Key,
        Open,
        Close,
        Slow,
        Ping,  // to picture
        Ready,
        Opened,
        Closed,
        Checking,
        Asking,
        Refused,
        Expired,
        Accepted,
        Pong  // to guard
    };
    Kind kind = Kind::Ready;
    // Key.
    std::uint32_t keycode = 0;
    std::uint32_t keyState = 0;
    // Open: the wait before a check; Refused: PAM's fail delay. Not negative.
    std::int64_t milliseconds = 0;
    // Open: 1 when the last check was lost; Closed: how (0 to 3).
    int detail = 0;
    // Ping and Pong.
    std::int64_t sequence = 0;

    bool operator==(const Message&) const = default;
};

// The line for a message, with its '\n'.
std::string encode(const Message& message);
// Nullopt for anything that is not exactly one known message (without the '\n').
std::optional<Message> decode(std::string_view line);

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

struct Launch {
    enum class Run { Picture, Settings, ChangePassword };
    Run run = Run::Picture;

    // Picture: where to draw and what was handed over.
    std::uint32_t window = 0;  // not 0
    int width = 0;             // of the photograph: 1 to 32767
    int height = 0;
    bool protectedRun = false;

    // ChangePassword: the window the dialog belongs to.
    std::optional<std::int32_t> parentWindow;

    bool operator==(const Launch&) const = default;
};

// Only the fields of the launch's run are written.
std::vector<std::string> launchArguments(const Launch& launch);
// Nullopt for a word launchArguments() never writes, a number out of its range, or a missing
// option; the picture run's options may come in any order.
std::optional<Launch> parseLaunch(int argc, const char* const* argv);

// One line on standard error, in the program's name: both processes speak to the same terminal.
void complain(std::string_view text);
// The same words from either program when the X display does not answer, naming the one asked.
void complainNoDisplay();

// The wait in the environment variable `name` in milliseconds, so that tests can shorten a
// timeout; anything but a number from 1 to `standard` leaves `standard`, so it is never made
// longer.
std::chrono::milliseconds shortenedWait(const char* name, std::chrono::milliseconds standard);

}  // namespace vorel::contract
