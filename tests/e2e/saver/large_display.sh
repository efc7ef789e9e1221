#!/usr/bin/env bash
# Large displays: the whole-screen pass over every pixel and the burning discs on the edges run
# without fault, the screen is exactly the aged desktop, and a key still ends the saver at once.
# Prints how long the key took to take the window away (measured, not judged).
source "$(dirname "$0")/common.sh"
size=$2
vorel_e2e_setup_screen "$1" "$size"
width=${size%x*} height=${size#*x}

vorel_write_settings "$SETTINGS_FILE" 2 10 20 10
saver_start /s
saver_wait_aged -20 60 || {
    "$VOREL_TOOLS/vorel-pixel-check" "$WORK/desktop.png" "$WORK/shot.png" -20
    vorel_e2e_fail "$size: the screen is not the aged desktop"
}
start=$(date +%s%N)
xdotool key Escape
vorel_wait_exit "$PROGRAM_PID" 10 || vorel_e2e_fail "$size: the key did not end the saver"
echo "key to exit at $size, mode 2, 10 ms: $((($(date +%s%N) - start) / 1000000)) ms"
saver_expect_end 1

vorel_write_settings "$SETTINGS_FILE" 1 10 20 10
saver_start
saver_wait_change "$WORK/desktop.png" 60 || vorel_e2e_fail "$size: burning changed nothing"
"$VOREL_TOOLS/vorel-pixel-check" --within darken 20 "$WORK/desktop.png" "$WORK/shot.png" \
    --unchanged 301 301 $((width - 602)) $((height - 602)) ||
    vorel_e2e_fail "$size: burning went out of bounds"
saver_end_with_key
echo PASS
