#!/usr/bin/env bash
# A PAM module that never answers: the check is given up, and the prompt is offered again.
source "$(dirname "$0")/common.sh"
pam_fixture_copy
# Hangs on the first check only, so that the next one can succeed.
printf '#!/bin/sh\n[ -e %s ] && exit 0\ntouch %s\nexec sleep 120\n' \
    "$WORK/hung-once" "$WORK/hung-once" >"$WORK/hang-once.sh"
chmod +x "$WORK/hang-once.sh"
sed -i "1i auth requisite $PAM_MODULES/pam_exec.so quiet $WORK/hang-once.sh" \
    "$PAM_SERVICES/vorel-screensaver"
export VOREL_LOCK_CHECK_TIMEOUT_MS=3000
start_locked
ask_for_prompt
type_password "$RIGHT"
sleep 1
[ -e "$WORK/hung-once" ] || vorel_e2e_fail "the hanging module was not reached"
vorel_e2e_running || vorel_e2e_fail "the saver ended while the check hung"
for i in $(seq 1 80); do
    grep -q "abandoned" "$WORK/saver.err" && break
    sleep 0.1
done
grep -q "abandoned" "$WORK/saver.err" || vorel_e2e_fail "the hanging check was not given up"
expect_held "hanging check given up"
wait_prompt 10 || vorel_e2e_fail "the prompt was not offered again"
type_password "$RIGHT"
vorel_e2e_expect_end 5
lock_pass
