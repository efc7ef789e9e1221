#!/usr/bin/env bash
# Every path at once, with all of Qt's logging switched on: no password is ever printed.
source "$(dirname "$0")/common.sh"
export QT_LOGGING_RULES="*.debug=true" VOREL_LOCK_PROMPT_TIMEOUT_MS=1500
lock_switch true
setup_screen
start_saver saver
ask_for_prompt
xdotool type --delay 20 "$WRONG"
xdotool key Escape
wait_prompt_gone 3 || vorel_e2e_fail "Esc did not close the prompt"
ask_for_prompt
xdotool type --delay 20 "$RIGHT"
sleep 2.5  # the idle timeout takes the half-typed password away
ask_for_prompt
type_password "$WRONG"
wait_prompt_gone 8 || vorel_e2e_fail "the refused prompt did not close"
ask_for_prompt
type_password "$RIGHT"
vorel_e2e_expect_end 5
open_change_dialog change "$(desktop_window)"
answer_change_dialog_and_end "$RIGHT" "$NEW"
[ -s "$WORK/saver.err" ] || vorel_e2e_fail "Qt's logging did not reach the output: the check would be empty"
lock_pass
