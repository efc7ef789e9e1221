#!/usr/bin/env bash
# Clicks alone do not end the saver; five moves away from the first position do not either;
# the sixth does.
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800
vorel_write_settings "$SETTINGS_FILE" 0 1 20 1000
saver_start
sleep 0.3

xdotool mousemove 200 200   # the first position seen
sleep 0.2
for i in 1 2 3; do
    xdotool click 1         # xdotool moves to the same place first: not a move away
    sleep 0.15
done
vorel_e2e_running || vorel_e2e_fail "a click at the first position ended the saver"

for i in 1 2 3 4 5; do
    xdotool mousemove $((200 + i)) 200
    sleep 0.2
    vorel_e2e_running || vorel_e2e_fail "the saver ended after $i moves"
done
xdotool mousemove 206 200
saver_expect_end 3
echo PASS
