#!/usr/bin/env bash
# Started and ended in quick succession, the saver ends every time: on the sixth move at once
# after it appears (input that arrives before its picture process runs still counts), and on a
# key in the middle of its ticks (its end is never lost on the way to the process that holds the
# screen).
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800
vorel_write_settings "$SETTINGS_FILE" 0 7 20 20
for i in $(seq 1 25); do
    saver_start
    if [ $((i % 2)) -eq 1 ]; then
        for m in 1 2 3 4 5 6 7; do xdotool mousemove $((100 + 7 * m + i)) 200; done
    else
        sleep 0.$((i % 5))
        xdotool key Escape
    fi
    # Lost, it would never end; under the sanitizers on a busy machine an end takes seconds.
    saver_expect_end 10
done
echo PASS
