#!/usr/bin/env bash
# Outputs that come while the session is held get a cover of their own (plain black: nothing of
# the desktop was there to photograph) and a removed one takes its cover along without harm;
# the compositor going away ends the run with status 1 and leaves nothing running.
source "$(dirname "$0")/common.sh"
wl_start_sway 1 <<'CONF'
output HEADLESS-1 resolution 640x480 position 0 0
output * bg #00ff00 solid_color
CONF
wl_desktop HEADLESS-1 640 480
wl_settings 2 10 20 50
wl_saver saver 1
wl_wait_aged HEADLESS-1 "$WL/shots/HEADLESS-1.png" -20 20 || vorel_e2e_fail "did not lock"
wl_swaymsg create_output >/dev/null || vorel_e2e_fail "sway made no output"
deadline=$((SECONDS + 15))
until wl_swaymsg -t get_outputs | grep -q HEADLESS-2; do
  [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "the new output did not appear"
  sleep 0.2
done
wl_wait_pixel HEADLESS-2 20 20 "0 0 0" 15 || vorel_e2e_fail "the new output got no cover"
vorel_e2e_running || vorel_e2e_fail "a new output ended the run"
if [ "$SWAY_VERSION" = 1.8 ]; then
  # sway 1.7 cannot take a headless output away.
  wl_swaymsg output HEADLESS-2 unplug >/dev/null 2>&1 || wl_swaymsg output HEADLESS-2 disable >/dev/null
  sleep 0.5
  vorel_e2e_running || vorel_e2e_fail "a removed output ended the run"
  wl_wait_aged HEADLESS-1 "$WL/shots/HEADLESS-1.png" -20 5 || vorel_e2e_fail "the first output lost its cover"
fi
kill "$WL_SWAY_PID"
vorel_e2e_expect_end 15 1
grep -q "the compositor went away" "$WORK/saver.err" || vorel_e2e_fail "the lost compositor was not said"
echo PASS
