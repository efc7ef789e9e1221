#!/usr/bin/env bash
# The saver covers the primary screen with the photograph; in the whole-screen modes at their
# maximum deviation every pixel is exactly the desktop pixel aged by it; a key ends the saver and
# the desktop comes back untouched.
source "$(dirname "$0")/common.sh"
wine_setup_screen "$1" 1024x768

# Interval 0: no tick ever, so the screen must show the unchanged photograph.
vorel_write_settings "$SETTINGS_FILE" 2 10 20 0
wine_start_saver
vorel_screenshot "$WORK/still.png"
"$VOREL_TOOLS/vorel-pixel-check" "$WORK/desktop.png" "$WORK/still.png" 0 ||
    vorel_e2e_fail "the saver does not show the photograph of the desktop"
geometry=$(xdotool getwindowgeometry "$(wine_saver_window)")
echo "$geometry" | grep -q 'Geometry: 1024x768' || vorel_e2e_fail "the saver does not cover the screen: $geometry"
wine_key x
vorel_e2e_expect_end 10

for run in "2 -20" "3 20"; do
    set -- $run
    mode=$1 deviation=$2
    echo "mode $mode"
    # Speed 10 against a maximum of 20: the second tick reaches it and the picture then holds.
    vorel_write_settings "$SETTINGS_FILE" "$mode" 10 20 100
    wine_start_saver
    sleep 1.5
    vorel_screenshot "$WORK/shot.png"
    "$VOREL_TOOLS/vorel-pixel-check" "$WORK/desktop.png" "$WORK/shot.png" "$deviation" ||
        vorel_e2e_fail "mode $mode: the screen is not the desktop aged by $deviation %"
    vorel_e2e_running || vorel_e2e_fail "mode $mode: the saver ended by itself"
    wine_key Escape
    vorel_e2e_expect_end 10
    sleep 0.3
    vorel_screenshot "$WORK/after.png"
    "$VOREL_TOOLS/vorel-pixel-check" "$WORK/desktop.png" "$WORK/after.png" 0 >/dev/null ||
        vorel_e2e_fail "mode $mode: the desktop did not come back"
done
echo PASS
