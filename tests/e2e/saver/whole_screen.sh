#!/usr/bin/env bash
# Darken and lighten screen: once maxDevPerc is reached, every pixel on the screen is exactly
# the desktop pixel aged by it. Also under a Qt scale factor of 2, where the work image must
# stay in device pixels.
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800

for run in "2 -20 1" "3 20 1" "2 -20 2"; do
    set -- $run
    mode=$1 deviation=$2 scale=$3
    echo "mode $mode, scale factor $scale"
    # Speed 10 against a maximum of 20: the second tick reaches it.
    vorel_write_settings "$SETTINGS_FILE" "$mode" 10 20 50
    QT_SCALE_FACTOR=$scale saver_start /s
    sleep 1.5
    vorel_screenshot "$WORK/shot.png"
    "$VOREL_TOOLS/vorel-pixel-check" "$WORK/desktop.png" "$WORK/shot.png" "$deviation" ||
        vorel_e2e_fail "mode $mode at scale $scale: the screen is not the aged desktop"
    saver_end_with_key
    # Gone means the desktop is back, untouched.
    vorel_screenshot "$WORK/after.png"
    "$VOREL_TOOLS/vorel-pixel-check" "$WORK/desktop.png" "$WORK/after.png" 0 >/dev/null ||
        vorel_e2e_fail "mode $mode: the desktop did not come back"
done
echo PASS
