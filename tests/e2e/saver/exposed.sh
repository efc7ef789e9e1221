#!/usr/bin/env bash
# A part of the aging screen that a window covered for a while shows the aged picture again once
# that window goes, not the desktop as it was at the start.
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800
# Speed 10 against a maximum of 20: the second tick reaches it.
vorel_write_settings "$SETTINGS_FILE" 2 10 20 50
saver_start /s
sleep 1.5
saver_cover_start
sleep 1
saver_cover_stop
sleep 0.5
vorel_screenshot "$WORK/shot.png"
"$VOREL_TOOLS/vorel-pixel-check" "$WORK/desktop.png" "$WORK/shot.png" -20 ||
    vorel_e2e_fail "the part that was covered does not show the aged desktop"
saver_end_with_key
echo PASS
