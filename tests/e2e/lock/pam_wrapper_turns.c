/* pam_wrapper sets itself up in each process that preloads it, in its constructor, and takes
 * itself down in its destructor: it picks a folder /tmp/pam.<c> from the process id, looks
 * whether it is free or left by a dead process, and makes or removes it. Between the look and the
 * use there is no lock, so two processes that start or end together on another test's letter can
 * take the same folder or remove one in use, and PAM then finds no service file.
 *
 * This library is preloaded twice around pam_wrapper, built once with VOREL_TURN_FIRST:
 *   LD_PRELOAD=<turns-last>:libpam_wrapper.so:<turns-first>
 * Constructors of preloaded libraries run in the reverse of their order in LD_PRELOAD and
 * destructors in the reverse of that, so the first-built copy takes a machine-wide lock before
 * pam_wrapper's constructor and the other gives it back after it, and the other way round at the
 * end. The tests that use pam_wrapper may then run side by side.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#define TURN_LOCK_FILE "/tmp/.vorel-pam-wrapper-turns"

/* One descriptor for both copies: the definition that comes first in the lookup order (the
 * other copy's or this one's) serves the two. */
__attribute__((visibility("default"))) int vorel_pam_wrapper_turn_fd = -1;

static int open_lock_file(void) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = open(TURN_LOCK_FILE, O_RDONLY | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT) return fd;
        /* The first one makes it for every user the tests run as. */
        fd = open(TURN_LOCK_FILE, O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fchmod(fd, 0666);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

static void take_turn(void) {
    int fd = open_lock_file();
    if (fd < 0) return;
    /* A process stopped while it held the turn must not stop all others: after a while they go
     * on without it, as they did before this library. */
    const struct timespec pause = {0, 2 * 1000 * 1000};
    for (int tries = 0; tries < 5000; ++tries) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            vorel_pam_wrapper_turn_fd = fd;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        nanosleep(&pause, NULL);
    }
    close(fd);
}

static void give_turn(void) {
    if (vorel_pam_wrapper_turn_fd < 0) return;
    /* Closing the only descriptor of this opening gives the lock back. */
    close(vorel_pam_wrapper_turn_fd);
    vorel_pam_wrapper_turn_fd = -1;
}

#ifdef VOREL_TURN_FIRST
__attribute__((constructor)) static void before_setup(void) { take_turn(); }
__attribute__((destructor)) static void after_teardown(void) { give_turn(); }
#else
__attribute__((constructor)) static void after_setup(void) { give_turn(); }
__attribute__((destructor)) static void before_teardown(void) { take_turn(); }
#endif
