#!/usr/bin/env bash
# Where the pointer is when the saver starts is the reference: clicks there do not end it, five
# moves away from it do not either, the sixth does.
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800
vorel_write_settings "$SETTINGS_FILE" 0 1 20 1000
xdotool mousemove --sync 200 200   # before the start: no move the saver could see
saver_start
saver_wait_picture 60 || vorel_e2e_fail "the picture process did not start"

for i in 1 2 3; do
    xdotool click 1         # xdotool moves to the same place first: not a move away
done
vorel_e2e_running || vorel_e2e_fail "a click at the start position ended the saver"

for i in 1 2 3 4 5; do
    xdotool mousemove --sync $((200 + i)) 200
    vorel_e2e_running || vorel_e2e_fail "the saver ended after $i moves"
done
xdotool mousemove --sync 206 200
saver_expect_end 30
echo PASS
