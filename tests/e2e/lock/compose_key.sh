#!/usr/bin/env bash
# The Compose key (here right Alt) types what it types on the desktop: Compose ~ n is ñ,
# Compose ' e is é.
source "$(dirname "$0")/common.sh"
typing_setup
lock_switch true
setxkbmap -layout us -option compose:ralt
word=(AC02 AD03 RALT LFSH+TLDE AB06 AD09 AD04 RALT AC11 AD03 AE01)
expect_reading "señoré1" "${word[@]}"
password_is "señoré1"
start_saver
expect_held "at the start"
unlock_with_keys "${word[@]}"
# A half-typed sequence cancelled by Escape leaves a working prompt: Esc closes it, and the
# password typed afterwards still unlocks.
start_saver
ask_for_prompt_by_keys
keys RALT ESC
wait_prompt_gone 15 || vorel_e2e_fail "Escape in the middle of a Compose sequence did not close the prompt"
unlock_with_keys "${word[@]}"
setxkbmap -option ''
lock_pass
