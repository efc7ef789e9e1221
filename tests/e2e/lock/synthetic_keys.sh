#!/usr/bin/env bash
# Keys sent with XSendEvent are not the user's: the right password typed that way opens nothing,
# and not even the prompt comes up.
source "$(dirname "$0")/common.sh"
start_locked
"$PROBE" send-keys "$RIGHT" >"$WORK/probe.log" 2>&1 || vorel_e2e_fail "cannot send: $(cat "$WORK/probe.log")"
sleep 1
expect_held "synthetic password"
prompt_shown && vorel_e2e_fail "synthetic keys opened the prompt"
# Nor are forged reports of the server: the picture process is not replaced for one.
pid=$(picture_pid)
"$PROBE" send-destroyed >"$WORK/probe.log" 2>&1 || vorel_e2e_fail "cannot send: $(cat "$WORK/probe.log")"
sleep 0.5
expect_held "forged DestroyNotify"
[ "$(picture_pid)" = "$pid" ] || vorel_e2e_fail "a forged DestroyNotify replaced the picture process"
ask_for_prompt
"$PROBE" send-keys "$RIGHT" >/dev/null 2>&1
sleep 1
expect_held "synthetic password into the prompt"
type_password "$RIGHT"
vorel_e2e_expect_end 5
lock_pass
