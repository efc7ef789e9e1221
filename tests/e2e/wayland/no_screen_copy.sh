#!/usr/bin/env bash
# A compositor that gives no photograph (no screen copy): the run does not pretend. Locking off,
# it refuses with 1 and a message, and the desktop stays as it was; locking on, it still locks,
# over a plain black cover, says so, and the right password unlocks it.
source "$(dirname "$0")/common.sh"
wl_one_output

# wl_saver_without_copy NAME 0|1: wl_saver, with the compositor's screen copy left out.
wl_saver_without_copy() {
  wl_command
  "${WL_CMD[@]}" "${WL_PAM[@]}" VOREL_TEST_NO_SCREENCOPY=1 \
    "$VOREL_BUILD_DIR/vorel-screensaver-wayland" --protected="$2" >"$WORK/$1.out" 2>"$WORK/$1.err" &
  PROGRAM_PID=$!
}

wl_saver_without_copy unlocked 0
vorel_e2e_expect_end 15 1
grep -q "cannot photograph HEADLESS-1: .*screen copy.*the saver does not start" "$WORK/unlocked.err" ||
  vorel_e2e_fail "no reason given: $(cat "$WORK/unlocked.err")"
wl_wait_aged HEADLESS-1 "$WL/shots/HEADLESS-1.png" 0 5 || vorel_e2e_fail "the desktop did not stay"

wl_saver_without_copy locked 1
# Black, away from where the prompt will be: nothing of the desktop.
wl_wait_pixel HEADLESS-1 20 20 "0 0 0" 15 || vorel_e2e_fail "no plain cover"
wl_wait_pixel HEADLESS-1 600 440 "0 0 0" 5 || vorel_e2e_fail "the cover is not plain"
grep -q "cannot photograph HEADLESS-1: .*locked behind a plain cover" "$WORK/locked.err" ||
  vorel_e2e_fail "the plain cover was not said: $(cat "$WORK/locked.err")"
vorel_e2e_running || vorel_e2e_fail "the locked run ended"
wl_answer "$RIGHT"
vorel_e2e_expect_end 20 0
wl_wait_aged HEADLESS-1 "$WL/shots/HEADLESS-1.png" 0 10 || vorel_e2e_fail "the desktop did not come back"
echo PASS
