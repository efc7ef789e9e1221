#!/usr/bin/env bash
# Any key ends the saver at once, whatever the modifiers, and the desktop comes back.
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800
vorel_write_settings "$SETTINGS_FILE" 0 1 20 1000

for key in a Escape Shift_L space ctrl+alt+Delete F1; do
    echo "key $key"
    saver_start
    sleep 0.3
    xdotool key "$key"
    saver_expect_end 3
done
echo PASS
