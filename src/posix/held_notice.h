#pragma once
// Who waits for the screen to be held before the machine may sleep, and how each is told:
//  - the parent that `--daemonize` leaves behind, on a pipe: "locked\n", then the pipe's end;
//  - xss-lock --transfer-sleep-lock, which hands over the sleep inhibitor's descriptor in
//    XSS_SLEEP_LOCK_FD: closing it lets the sleep go on.
// Neither is told while the screen is not yet held: an idle tool's sleep waits for a held screen.

namespace vorel::posix {

class HeldNotice final {
  public:
    HeldNotice() = default;
    HeldNotice(const HeldNotice&) = delete;
    HeldNotice& operator=(const HeldNotice&) = delete;
    HeldNotice(HeldNotice&& other) noexcept;
    HeldNotice& operator=(HeldNotice&& other) noexcept;
    ~HeldNotice() = default;  // what was not told learns the end from the descriptors' close

    // Takes XSS_SLEEP_LOCK_FD off the environment (nothing this process starts inherits it or its
    // name) when it names an open descriptor above the standard three, and `readyFd` (-1: none).
    static HeldNotice fromEnvironment(int readyFd = -1);

    // Tells every waiter, once; later calls do nothing.
    void sayHeld();
    bool waiting() const { return ready_ >= 0 || sleepLock_ >= 0; }

  private:
    int ready_ = -1;
    int sleepLock_ = -1;
};

// --daemonize: forks. The child, in a session of its own so that the idle tool's terminal or
// process group can end without it, gets `inChild` and the pipe's write end in `readyFd` (close
// on exec), to hand to HeldNotice. The parent gets `status`: 0 once the child said "locked", or
// the child's own status when it ended first. A fork that fails: status 1 with a message, and no
// child.
struct Detached {
    bool inChild = false;
    int readyFd = -1;
    int status = 1;
};
Detached detachUntilHeld();

}  // namespace vorel::posix
