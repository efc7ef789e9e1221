#!/usr/bin/env bash
# Esc and the prompt's idle timeout close the prompt and keep the saver running.
source "$(dirname "$0")/common.sh"
lock_switch true
setup_screen
export VOREL_LOCK_PROMPT_TIMEOUT_MS=1500
start_saver
ask_for_prompt
xdotool type --delay 20 "$RIGHT"
xdotool key Escape
wait_prompt_gone 3 || vorel_e2e_fail "Esc did not close the prompt"
sleep 0.3
vorel_e2e_running || vorel_e2e_fail "Esc in the prompt ended the saver"
ask_for_prompt
sleep 2.5
prompt_shown && vorel_e2e_fail "the prompt did not close after its idle timeout"
vorel_e2e_running || vorel_e2e_fail "the idle timeout ended the saver"
expect_aging "after the timeout"
ask_for_prompt
type_password "$RIGHT"
vorel_e2e_expect_end 5
lock_pass
