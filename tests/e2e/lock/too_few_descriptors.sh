#!/usr/bin/env bash
# Too few open files allowed for the password prompt to start (ulimit -n 12): a protected saver
# says so on standard error and does not lock, as nobody could open the lock; an unprotected one
# says so and runs (a key ends it). A low soft limit under a high hard one is raised, and the lock
# works as ever.
source "$(dirname "$0")/common.sh"
setup_screen

# limited SOFT HARD NAME: the saver under those limits of open files, as run_program starts it.
limited() {
    LD_PRELOAD="$VOREL_PAM_PRELOAD" PAM_WRAPPER=1 PAM_WRAPPER_SERVICE_DIR="$PAM_SERVICES" \
        vorel_e2e_run "$3" bash -c 'ulimit -Sn "$0" && ulimit -Hn "$1" && exec "$2"' \
        "$1" "$2" "$VOREL_SAVER"
}

lock_switch true
limited 12 12 hard-limit
# Ended before anything of it was shown: the keyboard stays free all along.
for _ in $(seq 1 50); do
    vorel_e2e_running || break
    "$PROBE" keyboard-refused 50 >/dev/null 2>&1 && vorel_e2e_fail "the keyboard was taken"
done
vorel_e2e_expect_end 5 1
grep -q "too few open files allowed (ulimit -n 12)" "$WORK/hard-limit.err" ||
    vorel_e2e_fail "no reason given: $(cat "$WORK/hard-limit.err")"
grep -q "password protection is on, so the saver does not start" "$WORK/hard-limit.err" ||
    vorel_e2e_fail "the refusal is not explained: $(cat "$WORK/hard-limit.err")"
vorel_window_visible "$SAVER_TITLE" && vorel_e2e_fail "a lock nobody can open was shown"

lock_switch false
limited 12 12 unprotected
vorel_wait_window "$SAVER_TITLE" 15 || vorel_e2e_fail "the unprotected saver did not cover the screen"
grep -q "too few open files allowed" "$WORK/unprotected.err" ||
    vorel_e2e_fail "the unprotected saver said nothing: $(cat "$WORK/unprotected.err")"
xdotool key Escape
vorel_e2e_expect_end 5

lock_switch true
limited 12 4096 soft-limit
vorel_wait_window "$SAVER_TITLE" 15 || vorel_e2e_fail "the saver did not start with a soft limit"
expect_held "soft limit raised"
unlock
grep -q "too few" "$WORK/soft-limit.err" &&
    vorel_e2e_fail "a limit that could be raised was reported: $(cat "$WORK/soft-limit.err")"
lock_pass
