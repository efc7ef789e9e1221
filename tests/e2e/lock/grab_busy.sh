#!/usr/bin/env bash
# Protected, with another client holding the pointer: the saver does not start, says why, and
# shows nothing.
source "$(dirname "$0")/common.sh"
lock_switch true
setup_screen
vorel_e2e_hold_grab --pointer
run_program saver
vorel_wait_exit "$PROGRAM_PID" 10 || vorel_e2e_fail "the protected saver without grabs kept running"
wait "$PROGRAM_PID"
status=$?
PROGRAM_PID=""
[ "$status" -ne 0 ] || vorel_e2e_fail "the protected saver without grabs exited with 0"
grep -qi "password protection is on" "$WORK/saver.err" || vorel_e2e_fail "no reason given on stderr"
vorel_window_visible "$SAVER_TITLE" && vorel_e2e_fail "a lock without grabs was shown"
lock_pass
