#!/usr/bin/env bash
# Without the program that asks for the password a protected saver does not start, as nobody
# could open it again; an unprotected one covers the screen and ends on a key all the same.
source "$(dirname "$0")/common.sh"
mkdir -p "$WORK/bin"
cp "$VOREL_SAVER" "$WORK/bin/vorel-screensaver"
VOREL_SAVER="$WORK/bin/vorel-screensaver"
lock_switch true
setup_screen
run_program missing
vorel_e2e_expect_end 5 1
grep -q "cannot find the program that asks for the password" "$WORK/missing.err" ||
    vorel_e2e_fail "no reason given: $(cat "$WORK/missing.err")"
vorel_window_visible "$SAVER_TITLE" && vorel_e2e_fail "a lock nobody can open was shown"
lock_switch false
start_saver
"$PROBE" covered >"$WORK/probe.log" 2>&1 || vorel_e2e_fail "not covered: $(cat "$WORK/probe.log")"
xdotool key Escape
vorel_e2e_expect_end 5
lock_pass
