#pragma once
// The picture process: the Qt program that ages the photograph inside the default screen's cover
// window and asks for the password. Everything that can crash runs there; the guard starts it,
// feeds it the input it holds, listens to what it reports, and replaces it when it dies.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "contract/picture_contract.h"

namespace vorel::guard {

class Photograph;

// Open files the picture process may need at once, the three it is handed included: Qt's
// connection to the X server and its event loop, the fonts and plugins it reads, PAM's modules
// and the helpers they start with pipes.
inline constexpr int kPictureDescriptors = 64;

// Makes sure the picture process can open that many files: it inherits this process's limit
// (ulimit -n), which is raised as far as the hard limit allows. Empty when it can, else why
// not, in a line for the user. Asked before anything is locked: a picture process that cannot
// open its files never shows a prompt, and the lock would hold with nobody able to open it.
std::string reserveDescriptorsForPicture();

struct ChildStart {
    std::string program;
    const Photograph* photo = nullptr;
    // The picture run; its size is the photograph's, whatever it says.
    contract::Launch launch;
};

class UiChild final {
  public:
    UiChild() = default;
    ~UiChild();
    UiChild(const UiChild&) = delete;
    UiChild& operator=(const UiChild&) = delete;

    bool start(const ChildStart& how);
    // SIGKILL, the pipes closed; the process is reaped later through reap().
    void stop();
    bool running() const { return pid_ > 0; }
    // Collects the child's status if it has ended; true when it had. Its report pipe stays open
    // until stop(), so that its last words can still be read.
    bool reap();

    int reportFd() const { return fromChild_; }
    // Never blocks: a child that does not read loses what it did not read.
    void send(const contract::Message& message);
    // Messages in the next `most` bytes waiting; sets eof when the child closed its end. One
    // turn's worth by default: the rest waits for the next turn of the guard's loop, after the
    // X server and the signals have been served, so that no peer can hold the guard up.
    static constexpr std::size_t kTurn = 4096;
    std::vector<contract::Message> receive(bool& eof, std::size_t most = kTurn);

  private:
    void closePipes();

    pid_t pid_ = -1;
    pid_t zombie_ = -1;  // stopped but not yet reaped
    int toChild_ = -1;
    int fromChild_ = -1;
    contract::LineReader reader_;
};

}  // namespace vorel::guard
