#!/usr/bin/env bash
# What an idle tool's sleep waits for on X11: --daemonize returns, and the descriptor xss-lock
# hands over in XSS_SLEEP_LOCK_FD is closed, only once every screen is covered and the input
# held; never while another client keeps the keyboard, and never for a run that fails.
source "$(dirname "$0")/common.sh"

# The saver's run in the background, which leaves its own session: it is ended at the end. Only
# the one on this case's display: other cases may run theirs meanwhile.
daemon_pids() {
    local pid
    for pid in $(pgrep -f -- "^$VOREL_SAVER --daemonize"); do
        grep -qxzF "DISPLAY=$DISPLAY" "/proc/$pid/environ" 2>/dev/null && echo "$pid"
    done
}
daemon_pid() { daemon_pids | head -n1; }
vorel_e2e_at_exit 'for pid in $(daemon_pids); do kill "$pid" 2>/dev/null; done'

# held_now WHAT: the screen is held at this very moment (no waiting: it was said to be).
held_now() {
    "$PROBE" covered >"$WORK/probe.log" 2>&1 ||
        vorel_e2e_fail "$1: not covered: $(cat "$WORK/probe.log")"
    "$PROBE" grab-refused 300 >"$WORK/probe.log" 2>&1 ||
        vorel_e2e_fail "$1: the keyboard is free: $(cat "$WORK/probe.log")"
}

# unlock_daemon: the right password ends the run in the background.
unlock_daemon() {
    local pid
    pid=$(daemon_pid)
    [ -n "$pid" ] || vorel_e2e_fail "the saver does not run on after --daemonize returned"
    ask_for_prompt
    type_password "$RIGHT"
    vorel_wait_exit "$pid" 10 || vorel_e2e_fail "the right password did not end the saver"
}

lock_switch true
setup_screen

# 1. Locking on, another client holding the keyboard: the run fails, and --daemonize gives its
# status instead of pretending.
vorel_e2e_hold_grab
run_program daemonize --daemonize
vorel_e2e_expect_end 15 3
[ -z "$(daemon_pid)" ] || vorel_e2e_fail "a failed run went on in the background"
kill "$HOLDER_PID"
wait "$HOLDER_PID" 2>/dev/null

# 2. Locking on: it returns 0, the screen held at that moment, and the run goes on until the
# password.
run_program daemonize --daemonize
vorel_e2e_expect_end 20 0
held_now "--daemonize returned"
# In the background it is no less locked: the hang-up and Ctrl+C of the terminal it left, sent
# to it, change nothing.
kill -HUP "$(daemon_pid)"
kill -INT "$(daemon_pid)"
sleep 0.5
held_now "after SIGHUP and SIGINT"
unlock_daemon

# 3. Locking off, another client holding the keyboard: the run goes on, trying to take it,
# and neither waiter is told; once the other lets go, both are.
lock_switch false
vorel_e2e_hold_grab
vorel_e2e_sleep_lock
XSS_SLEEP_LOCK_FD=7 run_program daemonize --daemonize
vorel_e2e_sleep_lock_handed
deadline=$((SECONDS + 10))
until [ -n "$(daemon_pid)" ]; do
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "the unlocked run did not start"
    sleep 0.1
done
# The run has its covers up and keeps asking for the keyboard: long enough to have told.
"$PROBE" covered >/dev/null 2>&1 || sleep 1
sleep 1
vorel_e2e_running || vorel_e2e_fail "--daemonize returned while another client held the keyboard"
! vorel_e2e_sleep_let_go 0 || vorel_e2e_fail "the sleep was let go while the keyboard was not held"
kill "$HOLDER_PID"
wait "$HOLDER_PID" 2>/dev/null
vorel_e2e_expect_end 10 0
held_now "--daemonize returned once the keyboard was free"
vorel_e2e_sleep_let_go 5 || vorel_e2e_fail "the sleep descriptor is still open while the screen is held"
# No process of the run keeps it open: it was let go while the saver runs on.
[ -n "$(daemon_pid)" ] || vorel_e2e_fail "the saver ended with the sleep"
pid=$(daemon_pid)
xdotool key Shift_L
vorel_wait_exit "$pid" 5 || vorel_e2e_fail "a key did not end the unlocked run"

# 4. xss-lock's own way, without --daemonize: the descriptor is closed once held, while the
# saver (and its picture process) run on.
lock_switch true
vorel_e2e_sleep_lock
XSS_SLEEP_LOCK_FD=7 run_program saver
vorel_e2e_sleep_lock_handed
vorel_e2e_sleep_let_go 15 || vorel_e2e_fail "the sleep descriptor was never let go"
held_now "the sleep was let go"
vorel_wait_window "$SAVER_TITLE" 15 || vorel_e2e_fail "the saver window did not appear"
[ -n "$(picture_pid)" ] || vorel_e2e_fail "no picture process runs"
ask_for_prompt
type_password "$RIGHT"
vorel_e2e_expect_end 5
lock_pass
