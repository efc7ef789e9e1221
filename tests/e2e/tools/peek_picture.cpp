// vorel-peek-picture GUARD_PID: plays another process of the same user racing each new picture
// process of a running saver. It watches /proc for the guard's children and, from the moment one
// appears, keeps trying to open its memory and the descriptors the guard hands it (its pipes and
// the photograph), as one that wants the typed password or to write "end" to the guard would.
// It stops on SIGTERM or SIGINT and prints what it saw:
//   picture PID        (as each new picture process is first seen, while it runs)
//   opened PID WHAT    (each success: the lock failed)
//   pictures N opened M
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

// Long past the time a picture process needs to start: a process still open by then never closes.
constexpr std::chrono::seconds kTryFor{3};

volatile sig_atomic_t stopping = 0;

void stop(int) { stopping = 1; }

std::string readSmallFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, n);
    close(fd);
    return text;
}

// The parent's id from /proc/PID/stat; the name in parentheses may itself hold blanks.
long parentOf(const std::string& pid) {
    const std::string stat = readSmallFile("/proc/" + pid + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    char state = 0;
    long parent = -1;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &parent) != 2) return -1;
    return parent;
}

// By its command line, or, inside its exec (the command line is not set yet), by its program.
bool isPicture(const std::string& pid) {
    const std::string line = readSmallFile("/proc/" + pid + "/cmdline");
    if (std::string_view(line.data(), line.size()).find("--picture-process") !=
        std::string_view::npos)
        return true;
    char program[4096];
    const std::string exe = "/proc/" + pid + "/exe";
    const ssize_t n = readlink(exe.c_str(), program, sizeof program - 1);
    if (n <= 0) return false;
    program[n] = '\0';
    const char* slash = std::strrchr(program, '/');
    return std::strcmp(slash ? slash + 1 : program, "vorel-screensaver-ui") == 0;
}

struct Target {
    bool picture = false;
    Clock::time_point seen{};
    bool done = false;
};

// Every way in this user would have: the memory, and each descriptor read and written.
bool tryOpen(const std::string& pid, std::string& what) {
    struct Attempt {
        std::string path;
        int flags;
        const char* name;
    };
    const std::string base = "/proc/" + pid;
    const Attempt attempts[] = {
        {base + "/mem", O_RDONLY, "mem"},
        {base + "/fd/3", O_RDONLY | O_NONBLOCK, "fd/3 (read)"},
        {base + "/fd/3", O_WRONLY | O_NONBLOCK, "fd/3 (write)"},
        {base + "/fd/4", O_RDONLY | O_NONBLOCK, "fd/4 (read)"},
        {base + "/fd/4", O_WRONLY | O_NONBLOCK, "fd/4 (write)"},
        {base + "/fd/5", O_RDONLY | O_NONBLOCK, "fd/5 (read)"},
    };
    for (const Attempt& attempt : attempts) {
        const int fd = open(attempt.path.c_str(), attempt.flags | O_CLOEXEC);
        if (fd >= 0) {
            close(fd);
            what = attempt.name;
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorel-peek-picture GUARD_PID\n");
        return 2;
    }
    const long guard = std::strtol(argv[1], nullptr, 10);
    struct sigaction action {};
    action.sa_handler = stop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    std::map<std::string, Target> targets;
    std::set<std::string> strangers;
    int pictures = 0;
    int opened = 0;
    while (!stopping) {
        DIR* proc = opendir("/proc");
        if (!proc) return 2;
        std::set<std::string> present;
        while (dirent* entry = readdir(proc)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
            const std::string pid = entry->d_name;
            present.insert(pid);
            if (strangers.count(pid)) continue;
            auto found = targets.find(pid);
            if (found == targets.end()) {
                if (parentOf(pid) != guard) {
                    strangers.insert(pid);
                    continue;
                }
                found = targets.emplace(pid, Target{}).first;
            }
            Target& target = found->second;
            if (target.done) continue;
            // Before its exec a child is a copy of the guard, which holds the keys typed too:
            // every child is tried, from the moment it appears.
            const auto seeNow = [&] {
                if (target.picture || !isPicture(pid)) return;
                target.picture = true;
                target.seen = Clock::now();
                ++pictures;
                std::printf("picture %s\n", pid.c_str());
                std::fflush(stdout);
            };
            seeNow();
            std::string what;
            if (tryOpen(pid, what)) {
                seeNow();
                ++opened;
                target.done = true;
                std::printf("opened %s %s%s\n", pid.c_str(), what.c_str(),
                            target.picture ? "" : " (another child of the guard)");
                std::fflush(stdout);
            } else if (target.picture && Clock::now() - target.seen > kTryFor) {
                target.done = true;
            }
        }
        closedir(proc);
        // Ids of ended processes may come back for someone else.
        std::erase_if(targets, [&](const auto& t) { return !present.count(t.first); });
        std::erase_if(strangers, [&](const std::string& s) { return !present.count(s); });
        sched_yield();
    }
    std::printf("pictures %d opened %d\n", pictures, opened);
    return 0;
}
