#include "posix/held_notice.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vorel::posix {

namespace {

constexpr char kWord[] = "locked\n";

// A descriptor number as xss-lock writes it: digits only, above the standard three.
int descriptorOf(const char* text) {
    if (!text || *text < '0' || *text > '9') return -1;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 3 || value > INT_MAX) return -1;
    return static_cast<int>(value);
}

// The child's word that the screen is held, or nothing when it ended first.
bool heldSaid(int fd) {
    char word[sizeof kWord];
    std::size_t got = 0;
    while (got < sizeof word) {
        const ssize_t n = read(fd, word + got, sizeof word - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got == sizeof kWord - 1 && std::memcmp(word, kWord, got) == 0;
}

}  // namespace

HeldNotice::HeldNotice(HeldNotice&& other) noexcept
    : ready_(std::exchange(other.ready_, -1)), sleepLock_(std::exchange(other.sleepLock_, -1)) {}

HeldNotice& HeldNotice::operator=(HeldNotice&& other) noexcept {
    ready_ = std::exchange(other.ready_, -1);
    sleepLock_ = std::exchange(other.sleepLock_, -1);
    return *this;
}

HeldNotice HeldNotice::fromEnvironment(int readyFd) {
    HeldNotice notice;
    notice.ready_ = readyFd;
    const int sleepLock = descriptorOf(std::getenv("XSS_SLEEP_LOCK_FD"));
    // Gone from the environment whatever it said: a program started later must not believe it
    // holds the sleep.
    unsetenv("XSS_SLEEP_LOCK_FD");
    // Closed on exec, so that no child keeps the sleep waiting once this process lets it go.
    if (sleepLock >= 0 && sleepLock != readyFd && fcntl(sleepLock, F_SETFD, FD_CLOEXEC) == 0)
        notice.sleepLock_ = sleepLock;
    return notice;
}

void HeldNotice::sayHeld() {
    if (ready_ >= 0) {
        ssize_t n;
        do {
            n = write(ready_, kWord, sizeof kWord - 1);
        } while (n < 0 && errno == EINTR);
        close(ready_);
        ready_ = -1;
    }
    if (sleepLock_ >= 0) {
        close(sleepLock_);
        sleepLock_ = -1;
    }
}

Detached detachUntilHeld() {
    Detached detached;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        std::perror("vorel-screensaver: cannot start in the background");
        return detached;
    }
    // What is buffered would otherwise be written twice, once by each.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("vorel-screensaver: cannot start in the background");
        close(ends[0]);
        close(ends[1]);
        return detached;
    }
    if (child == 0) {
        setsid();
        close(ends[0]);
        detached.inChild = true;
        detached.readyFd = ends[1];
        detached.status = 0;
        return detached;
    }
    close(ends[1]);
    const bool held = heldSaid(ends[0]);
    close(ends[0]);
    if (held) {
        detached.status = 0;
        return detached;
    }
    int status = 0;
    pid_t ended;
    while ((ended = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (ended == child && WIFEXITED(status))
        detached.status = WEXITSTATUS(status);
    else if (ended == child && WIFSIGNALED(status))
        detached.status = 128 + WTERMSIG(status);
    return detached;
}

}  // namespace vorel::posix
