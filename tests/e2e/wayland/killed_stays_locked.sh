#!/usr/bin/env bash
# ext-session-lock fails closed (sway 1.8.1): a second locker is refused while the first holds
# the session (status 4, said why); the first, killed with SIGKILL, leaves the session locked
# (sway paints the output red) and a new start locks again, over a photograph of that, and its
# right password unlocks onto the desktop.
source "$(dirname "$0")/common.sh"
[ "$SWAY_VERSION" = 1.8 ] || { echo "SKIP: only ext-session-lock keeps a session locked"; exit 77; }
wl_one_output
wl_saver first 1
wl_wait_aged HEADLESS-1 "$WL/shots/HEADLESS-1.png" -20 20 || vorel_e2e_fail "the first did not lock"
FIRST_PID=$PROGRAM_PID

kill -KILL "$FIRST_PID"
wait "$FIRST_PID" 2>/dev/null
wl_wait_pixel HEADLESS-1 10 10 "255 0 0" 10 || vorel_e2e_fail "killed, the session is not held red"
wl_wait_pixel HEADLESS-1 320 240 "255 0 0" 2 || vorel_e2e_fail "killed, the session is not held red"
wl_grim HEADLESS-1 "$WL/shots/red.png"
# Keys reach nothing behind the red: the desktop is not back after a key.
wl_key Escape
wl_wait_pixel HEADLESS-1 320 240 "255 0 0" 2 || vorel_e2e_fail "a key opened the killed lock"

wl_saver again 1
wl_wait_aged HEADLESS-1 "$WL/shots/red.png" -20 20 || vorel_e2e_fail "a new start did not lock again"
AGAIN_PID=$PROGRAM_PID
wl_saver second 1
vorel_e2e_expect_end 20 4
grep -q "another screen locker" "$WORK/second.err" || vorel_e2e_fail "the refused lock was not said"
PROGRAM_PID=$AGAIN_PID
wl_wait_aged HEADLESS-1 "$WL/shots/red.png" -20 5 || vorel_e2e_fail "the refused one spoiled the lock"

wl_answer "$RIGHT"
vorel_e2e_expect_end 20 0
wl_wait_aged HEADLESS-1 "$WL/shots/HEADLESS-1.png" 0 10 || vorel_e2e_fail "the desktop did not come back"
echo PASS
