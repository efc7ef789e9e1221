#!/usr/bin/env bash
# Pointer moves end an unlocked run by the rule of X11 (the sixth move away from the first
# position): four moves do not, three more do (whether the compositor's entering event is a
# position of its own varies, so the case does not pin the sixth exactly). Locked, the same moves
# bring the prompt, a flood of moves under it changes nothing, and the run goes on.
source "$(dirname "$0")/common.sh"
wl_one_output
moves() { wl_as "$VOREL_TOOLS/vorel-wayland-input" moves "$@" || vorel_e2e_fail "no pointer moves"; }
for protected in 0 1; do
  wl_saver saver "$protected"
  wl_wait_aged HEADLESS-1 "$WL/shots/HEADLESS-1.png" -20 20 || vorel_e2e_fail "no cover"
  # The first position is the reference; four moves from it are not yet six.
  moves 4
  sleep 0.5
  vorel_e2e_running || vorel_e2e_fail "four moves ended the run"
  wl_wait_aged HEADLESS-1 "$WL/shots/HEADLESS-1.png" -20 2 || vorel_e2e_fail "four moves brought something up"
  moves 3
  if [ "$protected" = 0 ]; then
    vorel_e2e_expect_end 10 0
  else
    wl_wait_pixel HEADLESS-1 $PANEL_X $PANEL_Y "$PANEL_RGB" 15 || vorel_e2e_fail "the moves brought no prompt"
    # A flood of moves under the prompt changes nothing.
    moves 400 3 -2
    vorel_e2e_running || vorel_e2e_fail "the moves ended a locked run"
    wl_wait_pixel HEADLESS-1 $PANEL_X $PANEL_Y "$PANEL_RGB" 5 || vorel_e2e_fail "the moves closed the prompt"
    wl_type "$RIGHT"
    wl_key Return
    vorel_e2e_expect_end 20 0
  fi
done
echo PASS
