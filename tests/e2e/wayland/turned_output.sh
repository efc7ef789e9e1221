#!/usr/bin/env bash
# An output turned a quarter: the lock surface shows the photograph the right way round, aged
# exactly, and the right password unlocks.
source "$(dirname "$0")/common.sh"
wl_start_sway 1 <<'CONF'
output HEADLESS-1 resolution 320x240 position 0 0 transform 90
CONF
wl_desktop HEADLESS-1 240 320
wl_settings 2 10 20 50
wl_saver saver 1
wl_wait_aged HEADLESS-1 "$WL/shots/HEADLESS-1.png" -20 20 || vorel_e2e_fail "not aged the right way round"
wl_key Shift_L
# The prompt's panel, centred on the turned output; it is wider than the output's 240 pixels, so
# its sides are cut off (as on an X11 screen that narrow). Its own colour below the text.
wl_wait_pixel HEADLESS-1 2 250 "$PANEL_RGB" 15 || vorel_e2e_fail "no prompt came up"
wl_type "$RIGHT"
wl_key Return
vorel_e2e_expect_end 20 0
wl_wait_aged HEADLESS-1 "$WL/shots/HEADLESS-1.png" 0 10 || vorel_e2e_fail "the desktop did not come back"
echo PASS
