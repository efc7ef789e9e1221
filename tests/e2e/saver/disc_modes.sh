#!/usr/bin/env bash
# The disc modes: no pixel moves the wrong way for its mode or past maxDevPerc, and in Burning
# the middle of the screen (more than 300 px from every edge) never changes.
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800
width=1280 height=800

for run in "0 darken" "1 darken" "4 darken" "5 lighten" "6 both"; do
    set -- $run
    mode=$1 direction=$2
    echo "mode $mode ($direction)"
    vorel_write_settings "$SETTINGS_FILE" "$mode" 7 20 20
    saver_start /s
    extra=()
    [ "$mode" = 1 ] && extra=(--unchanged 301 301 $((width - 602)) $((height - 602)))
    # Three pictures, each one the saver has moved on to since the one before.
    cp "$WORK/desktop.png" "$WORK/before.png"
    for shot in 1 2 3; do
        saver_wait_change "$WORK/before.png" 60 ||
            vorel_e2e_fail "mode $mode: the picture did not change (screenshot $shot)"
        cp "$WORK/shot.png" "$WORK/before.png"
        "$VOREL_TOOLS/vorel-pixel-check" --within "$direction" 20 "$WORK/desktop.png" \
            "$WORK/shot.png" "${extra[@]}" ||
            vorel_e2e_fail "mode $mode: a pixel left its allowed range (screenshot $shot)"
    done
    saver_end_with_key
done
echo PASS
