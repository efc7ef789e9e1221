#!/usr/bin/env bash
# A window mapped over the saver is covered again soon after.
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800
vorel_write_settings "$SETTINGS_FILE" 2 10 20 0
saver_start
saver_cover_start
sleep 1
vorel_screenshot "$WORK/shot.png"
saver_cover_stop
"$VOREL_TOOLS/vorel-pixel-check" "$WORK/desktop.png" "$WORK/shot.png" 0 ||
    vorel_e2e_fail "the saver did not come back on top"
saver_end_with_key
echo PASS
