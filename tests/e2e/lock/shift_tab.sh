#!/usr/bin/env bash
# Shift+Tab and Tab in the prompt move nothing: Esc after them still closes the prompt, and the
# right password after them still ends the saver.
source "$(dirname "$0")/common.sh"
start_locked
ask_for_prompt
xdotool key shift+Tab
xdotool type --delay 20 "$WRONG"
xdotool key Escape
wait_prompt_gone 15 || vorel_e2e_fail "Esc after Shift+Tab did not close the prompt"
sleep 0.3
expect_held "Esc after Shift+Tab"
ask_for_prompt
xdotool key shift+Tab Tab shift+Tab
type_password "$RIGHT"
vorel_e2e_expect_end 15
lock_pass
