// The descriptors an idle tool waits on: closed (and the pipe told "locked") only when the screen
// is said to be held, and a strange XSS_SLEEP_LOCK_FD never closes a descriptor it does not name.
#include "posix/held_notice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

using vorel::posix::HeldNotice;

struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int ends[2];
        if (pipe(ends) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
    ~Pipe() {
        if (read >= 0) close(read);
        if (write >= 0) close(write);
    }
    // Everything written until every write end is closed; "" and false while one is still open.
    bool endedWith(std::string& text) const {
        pollfd fd{read, POLLIN, 0};
        text.clear();
        while (poll(&fd, 1, 0) == 1) {
            char buffer[64];
            const ssize_t n = ::read(read, buffer, sizeof buffer);
            if (n == 0) return true;
            if (n < 0) return false;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return false;
    }
};

bool open(int fd) { return fcntl(fd, F_GETFD) >= 0; }

TEST(HeldNotice, SleepLockAndReadyPipeAreLetGoOnlyWhenHeld) {
    Pipe sleep, ready;
    ASSERT_GE(sleep.write, 3);
    ASSERT_GE(ready.write, 3);
    setenv("XSS_SLEEP_LOCK_FD", std::to_string(sleep.write).c_str(), 1);
    HeldNotice notice = HeldNotice::fromEnvironment(ready.write);
    EXPECT_EQ(std::getenv("XSS_SLEEP_LOCK_FD"), nullptr)
        << "a child would believe it holds the sleep";
    EXPECT_TRUE(fcntl(sleep.write, F_GETFD) & FD_CLOEXEC);
    std::string text;
    EXPECT_FALSE(sleep.endedWith(text));
    EXPECT_FALSE(ready.endedWith(text));
    EXPECT_TRUE(notice.waiting());

    notice.sayHeld();
    EXPECT_TRUE(sleep.endedWith(text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(ready.endedWith(text));
    EXPECT_EQ(text, "locked\n");
    EXPECT_FALSE(notice.waiting());
    // Closed by the notice: the pipe's own destructor must not close a reused number.
    sleep.write = ready.write = -1;
    notice.sayHeld();  // once only: nothing else is closed
}

TEST(HeldNotice, StrangeValuesCloseNothing) {
    Pipe kept;
    ASSERT_GE(kept.write, 3);
    const std::string number = std::to_string(kept.write);
    for (const std::string& value :
         {std::string(""), std::string("x"), " " + number, number + " ", number + "x", "+" + number,
          std::string("-1"), std::string("0"), std::string("1"), std::string("2"),
          std::string("99999999999999999999"), std::string("4096")}) {
        setenv("XSS_SLEEP_LOCK_FD", value.c_str(), 1);
        HeldNotice notice = HeldNotice::fromEnvironment();
        EXPECT_EQ(std::getenv("XSS_SLEEP_LOCK_FD"), nullptr) << value;
        notice.sayHeld();
        EXPECT_TRUE(open(kept.write)) << "closed for '" << value << "'";
        EXPECT_TRUE(open(0) && open(1) && open(2)) << value;
    }
    unsetenv("XSS_SLEEP_LOCK_FD");
    HeldNotice none = HeldNotice::fromEnvironment();
    EXPECT_FALSE(none.waiting());
}

// --daemonize's two halves: the parent returns 0 on the child's word while the child runs on,
// else the child's own status.
TEST(HeldNotice, DetachedParentReturnsOnTheWordOrTheChildsStatus) {
    for (const int childStatus : {-1, 0, 3, 5}) {
        Pipe pids;  // the child that runs on says who it is, to be ended here
        // A fork of its own, so that the parent's half runs in a process the test can wait for.
        const pid_t tester = fork();
        ASSERT_GE(tester, 0);
        if (tester == 0) {
            const vorel::posix::Detached detached = vorel::posix::detachUntilHeld();
            if (detached.inChild) {
                if (childStatus < 0) {
                    const pid_t self = getpid();
                    if (write(pids.write, &self, sizeof self) != sizeof self) _exit(1);
                    HeldNotice notice = HeldNotice::fromEnvironment(detached.readyFd);
                    notice.sayHeld();
                    sleep(60);  // runs on, as the saver does
                }
                _exit(childStatus);
            }
            // The parent: 0 for "held", 100 + the child's status otherwise.
            _exit(childStatus < 0 ? detached.status : 100 + detached.status);
        }
        int status = 0;
        ASSERT_EQ(waitpid(tester, &status, 0), tester);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), childStatus < 0 ? 0 : 100 + childStatus) << childStatus;
        if (childStatus < 0) {
            pid_t child = 0;
            ASSERT_EQ(read(pids.read, &child, sizeof child), static_cast<ssize_t>(sizeof child));
            EXPECT_EQ(kill(child, SIGTERM), 0) << "the child did not run on after its word";
        }
    }
}

}  // namespace
