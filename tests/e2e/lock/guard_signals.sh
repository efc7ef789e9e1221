#!/usr/bin/env bash
# Signals a session, a terminal or a stray script may send do not end a lock, and a terminal's
# job control does not stop it (the right password still ends it); SIGTERM ends it cleanly, with
# the input given back.
source "$(dirname "$0")/common.sh"
start_locked
for sig in HUP INT QUIT PIPE USR1 USR2 ALRM TSTP TTIN TTOU; do
    kill -s "$sig" "$PROGRAM_PID"
    expect_held "SIG$sig to the guard"
done
unlock
start_saver saver-term
kill -s TERM "$PROGRAM_PID"
vorel_e2e_expect_end 3 143
! vorel_window_visible "$SAVER_TITLE" || vorel_e2e_fail "SIGTERM left the cover up"
"$PROBE" keyboard-refused 200 >/dev/null 2>&1 && vorel_e2e_fail "SIGTERM left the keyboard grabbed"
lock_pass
