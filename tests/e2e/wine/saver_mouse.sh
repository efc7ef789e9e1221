#!/usr/bin/env bash
# Five small mouse moves leave the saver running, the sixth ends it. The pointer waits at (0, 0)
# before the start: an event there never fixes the reference position, so whatever the system
# sends when the window appears, the first real move sets the reference.
source "$(dirname "$0")/common.sh"
wine_setup_screen "$1" 800x600

vorel_write_settings "$SETTINGS_FILE" 0 1 20 200
xdotool mousemove 0 0
wine_start_saver
xdotool mousemove 300 200  # the reference
sleep 0.3
for step in 1 2 3 4 5; do
    xdotool mousemove $((300 + step)) 200
    sleep 0.3
    vorel_e2e_running && [ -n "$(wine_saver_window)" ] ||
        vorel_e2e_fail "the saver ended after $step small move(s)"
done
xdotool mousemove 306 200
vorel_e2e_expect_end 10
[ -z "$(wine_saver_window)" ] || vorel_e2e_fail "the saver window is still there"
echo PASS
