#!/usr/bin/env bash
# A refresh interval of 0 (or less) leaves the timer idle: the picture never changes, however
# fast the speed.
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800

for interval in 0 -5; do
    echo "interval $interval"
    vorel_write_settings "$SETTINGS_FILE" 2 50 100 "$interval"
    saver_start
    sleep 1.5
    vorel_screenshot "$WORK/shot.png"
    "$VOREL_TOOLS/vorel-pixel-check" "$WORK/desktop.png" "$WORK/shot.png" 0 ||
        vorel_e2e_fail "interval $interval: the picture changed"
    saver_end_with_key
done
echo PASS
