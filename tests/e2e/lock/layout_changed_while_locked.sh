#!/usr/bin/env bash
# The layout changes while the saver is locked: switched with the keyboard's own layout toggle,
# or a new keymap loaded (another keyboard plugged in, setxkbmap). The prompt follows either.
source "$(dirname "$0")/common.sh"
typing_setup
lock_switch true

# Alt+Shift switches to the second layout in the middle of the prompt.
setxkbmap -layout us,ru -option grp:alt_shift_toggle
keys --group 1
word=(AC05 AC04 AC06 AC07 AC08 AB07 AE01)
expect_reading "пароль1" LALT+LFSH "${word[@]}"
password_is "пароль1"
keys --group 1
start_saver
expect_held "at the start"
ask_for_prompt_by_keys
keys LALT+LFSH
[ "$(keys --group)" = 2 ] || vorel_e2e_fail "the layout toggle did not switch the layout"
keys "${word[@]}" RTRN
vorel_wait_exit "$PROGRAM_PID" 20 || vorel_e2e_fail "the password typed after the layout toggle did not unlock"
vorel_e2e_expect_end 1

# A German keymap loaded while the prompt is up: Z and Y swap places, and the umlaut keys appear.
setxkbmap -option '' -layout de
# G r ü ß e
word=(LFSH+AC05 AD04 AD11 AE11 AD03)
expect_reading "Grüße" "${word[@]}"
password_is "Grüße"
setxkbmap -layout us
start_saver
ask_for_prompt_by_keys
setxkbmap -layout de
# The new keymap reaches the prompt as news from the X server; a person takes longer than this
# before typing on.
sleep 0.5
unlock_with_keys "${word[@]}"
setxkbmap -layout us
lock_pass
