#!/usr/bin/env bash
# A PAM check that hangs after the password was answered: no timer gives it up and nothing
# replaces the picture process; Esc drops the check at once while the picture keeps aging, and
# the next try, once the fail delay a dropped check costs is over, gets in.
source "$(dirname "$0")/common.sh"
pam_fixture_copy
# Hangs on the first check only, after pam_matrix has taken the password, so that the next one
# can succeed.
printf '#!/bin/sh\n[ -e %s ] && exit 0\ntouch %s\nexec sleep 120\n' \
    "$WORK/hung-once" "$WORK/hung-once" >"$WORK/hang-once.sh"
chmod +x "$WORK/hang-once.sh"
sed -i "0,/^auth.*pam_matrix.so/s||&\nauth requisite $PAM_MODULES/pam_exec.so quiet $WORK/hang-once.sh|" \
    "$PAM_SERVICES/vorel-screensaver"
grep -q hang-once "$PAM_SERVICES/vorel-screensaver" || vorel_e2e_fail "the hanging module is not in the stack"
start_locked
ask_for_prompt
picture=$(picture_pid)
type_password "$RIGHT"
for i in $(seq 1 50); do
    [ -e "$WORK/hung-once" ] && break
    sleep 0.1
done
[ -e "$WORK/hung-once" ] || vorel_e2e_fail "the hanging module was not reached"
vorel_e2e_running || vorel_e2e_fail "the saver ended while the check hung"
expect_aging "while the check hangs"
prompt_shown || vorel_e2e_fail "the prompt went while its check was still running"
xdotool key Escape
wait_prompt_gone 2 || vorel_e2e_fail "Esc did not drop the hanging check at once"
[ "$(picture_pid)" = "$picture" ] || vorel_e2e_fail "the picture process was replaced for a hanging check"
expect_aging "after the hanging check was dropped"
expect_held "hanging check dropped"
! grep -q "stopped answering" "$WORK/saver.err" || vorel_e2e_fail "the picture process was taken for dead"
# A dropped check counts as a try: keys typed before its fail delay is over are refused, so the
# password is typed again until it gets in.
ask_for_prompt
for i in $(seq 1 10); do
    type_password "$RIGHT"
    vorel_wait_exit "$PROGRAM_PID" 2 && break
done
vorel_e2e_expect_end 1
lock_pass
