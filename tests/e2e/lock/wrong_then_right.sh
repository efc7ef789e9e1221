#!/usr/bin/env bash
# A wrong password keeps the saver running and the picture aging; the right one ends it.
source "$(dirname "$0")/common.sh"
lock_switch true
setup_screen
start_saver
ask_for_prompt
type_password "$WRONG"
sleep 0.5
vorel_e2e_running || vorel_e2e_fail "a wrong password ended the saver"
# The fixture's PAM service asks for a fail delay of 3 s: the refusal stays up meanwhile
# and the picture goes on aging.
prompt_shown || vorel_e2e_fail "the refusal is not shown"
expect_aging "during the fail delay"
wait_prompt_gone 8 || vorel_e2e_fail "the refused prompt did not close"
vorel_e2e_running || vorel_e2e_fail "the saver ended after a refusal"
expect_aging "after a refusal"
ask_for_prompt
type_password "$RIGHT"
vorel_e2e_expect_end 5
! vorel_window_visible "$SAVER_TITLE" || vorel_e2e_fail "the saver window is still there"
lock_pass
