#include "guard/ui_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

#include "guard/photograph.h"

namespace vorel::guard {

namespace {

// Only async-signal-safe calls from here on: this runs between fork and exec.
[[noreturn]] void becomeChild(char* const* argv, pid_t guard, int input, int report, int photo) {
    // Nothing the guard ignores or blocks may stay ignored or blocked in the picture process.
    sigset_t all;
    sigfillset(&all);
    for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
    sigprocmask(SIG_UNBLOCK, &all, nullptr);
    // If the guard dies, its picture process has nothing left to draw into.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != guard) _exit(127);
    // Out of the way of the target numbers first, then into place (dup2 clears close-on-exec).
    input = fcntl(input, F_DUPFD, 10);
    report = fcntl(report, F_DUPFD, 10);
    photo = fcntl(photo, F_DUPFD, 10);
    if (input < 0 || report < 0 || photo < 0) _exit(127);
    if (dup2(input, contract::kInputFd) < 0 || dup2(report, contract::kReportFd) < 0 ||
        dup2(photo, contract::kPhotographFd) < 0)
        _exit(127);
    syscall(SYS_close_range, contract::kPhotographFd + 1, ~0u, 0);
    execv(argv[0], argv);
    _exit(127);
}

}  // namespace

std::string reserveDescriptorsForPicture() {
    const auto enough = static_cast<rlim_t>(kPictureDescriptors);
    rlimit limit{};
    // Not known: the start goes on, as it did before anybody asked.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= enough)
        return {};
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? enough : std::min(limit.rlim_max, enough);
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0 && raised.rlim_cur >= enough) return {};
    return "too few open files allowed (ulimit -n " + std::to_string(limit.rlim_max) +
           "): the password prompt needs " + std::to_string(kPictureDescriptors);
}

UiChild::~UiChild() {
    stop();
    reap();
}

void UiChild::closePipes() {
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
    toChild_ = fromChild_ = -1;
    reader_ = contract::LineReader();
}

bool UiChild::start(const ChildStart& how) {
    if (running() || !how.photo || how.photo->empty()) return false;
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    contract::Launch launch = how.launch;
    launch.run = contract::Launch::Run::Picture;
    launch.width = how.photo->width();
    launch.height = how.photo->height();
    std::vector<std::string> arguments = contract::launchArguments(launch);
    arguments.insert(arguments.begin(), how.program);

    // Built before the fork: the child may not allocate (another thread may hold malloc's lock).
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t guard = getpid();
    const pid_t pid = fork();
    if (pid == 0) becomeChild(argv.data(), guard, in[0], out[1], how.photo->fd());
    close(in[0]);
    close(out[1]);
    if (pid < 0) {
        close(in[1]);
        close(out[0]);
        return false;
    }
    pid_ = pid;
    toChild_ = in[1];
    fromChild_ = out[0];
    fcntl(toChild_, F_SETFL, O_NONBLOCK);
    fcntl(fromChild_, F_SETFL, O_NONBLOCK);
    return true;
}

void UiChild::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        zombie_ = pid_;
    }
    pid_ = -1;
    closePipes();
}

bool UiChild::reap() {
    bool ended = false;
    for (pid_t* which : {&zombie_, &pid_}) {
        if (*which <= 0) continue;
        int status = 0;
        if (waitpid(*which, &status, WNOHANG) == *which) {
            // The pipes stay open: what it wrote before it ended is still to be read.
            if (which == &pid_) ended = true;
            *which = -1;
        }
    }
    return ended;
}

void UiChild::send(const contract::Message& message) {
    if (toChild_ < 0) return;
    const std::string line = contract::encode(message);
    // Lines are far below PIPE_BUF: each is written whole or not at all.
    const ssize_t written = write(toChild_, line.data(), line.size());
    (void)written;
}

std::vector<contract::Message> UiChild::receive(bool& eof, std::size_t most) {
    std::vector<contract::Message> messages;
    eof = false;
    if (fromChild_ < 0) return messages;
    char buffer[kTurn];
    for (std::size_t total = 0; total < most;) {
        const ssize_t n = read(fromChild_, buffer, std::min(sizeof buffer, most - total));
        if (n > 0) {
            total += static_cast<std::size_t>(n);
            reader_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
            // Decoded at once: what the reader holds stays as small as one read.
            while (auto line = reader_.next()) {
                if (auto message = contract::decode(*line)) messages.push_back(*message);
            }
            continue;
        }
        if (n == 0) eof = true;
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    return messages;
}

}  // namespace vorel::guard
