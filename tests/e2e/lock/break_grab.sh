#!/usr/bin/env bash
# With grab:break_actions the server's own keys take every grab away (Ctrl+Alt+KP_Divide) or
# kill the clients that hold them (Ctrl+Alt+KP_Multiply): both are taken back at once.
source "$(dirname "$0")/common.sh"
setup_screen
setxkbmap -option grab:break_actions || vorel_e2e_fail "cannot set the keymap option"
lock_switch true
start_saver
expect_held "at the start"
# The server says when it takes the grabs away, and they are back within the probe's half second
# each time, not only when a periodic check happens to come round.
for i in 1 2 3; do
    xdotool key ctrl+alt+KP_Divide
    expect_held "XF86Ungrab ($i)"
done
xdotool key ctrl+alt+KP_Multiply
expect_held "XF86ClearGrab"
unlock
lock_pass
