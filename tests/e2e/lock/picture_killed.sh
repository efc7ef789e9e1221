#!/usr/bin/env bash
# The picture process crashes or is killed: its screen, the grabs and the prompt come back.
source "$(dirname "$0")/common.sh"
start_locked
ask_for_prompt
for sig in SEGV KILL ABRT; do
    pid=$(picture_pid)
    [ -n "$pid" ] || vorel_e2e_fail "no picture process to kill"
    kill -s "$sig" "$pid"
    expect_held "picture process killed with SIG$sig"
    # A crash report (under the sanitizers) can keep the old one a while before it ends.
    wait_replaced "$pid" || vorel_e2e_fail "the picture process was not replaced after SIG$sig"
    wait_prompt 10 || vorel_e2e_fail "the prompt did not come back after SIG$sig"
done
expect_aging "after the picture process was replaced"
# One that stops answering (stopped here) is replaced too, after its silence gives it away.
pid=$(picture_pid)
kill -s STOP "$pid"
expect_held "picture process stopped"
wait_replaced "$pid" || vorel_e2e_fail "a picture process that stopped answering was kept"
expect_held "picture process replaced after its silence"
wait_prompt 10 || vorel_e2e_fail "the prompt did not come back after the silence"
type_password "$RIGHT"
vorel_e2e_expect_end 5
lock_pass
