#!/usr/bin/env bash
# A part of the aging screen that a window covered for a while shows the aged picture again once
# that window goes, not the desktop as it was at the start.
source "$(dirname "$0")/common.sh"
saver_setup_screen "$1" 1280x800
# Speed 10 against a maximum of 20: the second tick reaches it.
vorel_e2e_write_settings "$XDG_CONFIG_HOME" 2 10 20 50
saver_start /s
sleep 1.5
"$VOREL_E2E_CONVERT" -size 300x200 xc:'#ff00ff' "$WORK/intruder.png"
"$VOREL_E2E_DISPLAY_TOOL" -title intruder -geometry +100+100 -borderwidth 0 "$WORK/intruder.png" &
intruder=$!
vorel_e2e_wait_window intruder 10 || vorel_e2e_fail "the covering window did not appear"
sleep 1
kill "$intruder"
wait "$intruder" 2>/dev/null
sleep 0.5
vorel_e2e_screenshot "$WORK/shot.png"
"$VOREL_TOOLS/vorel-pixel-check" "$WORK/desktop.png" "$WORK/shot.png" -20 ||
    vorel_e2e_fail "the part that was covered does not show the aged desktop"
saver_end_with_key
echo PASS
