#!/usr/bin/env bash
# An account that PAM's account stage refuses stays locked.
source "$(dirname "$0")/common.sh"
pam_fixture_copy
sed -i 's|^account .*|account required '"$PAM_MODULES"'/pam_deny.so|' "$PAM_SERVICES/vorel-screensaver"
grep -q '^account required .*pam_deny.so' "$PAM_SERVICES/vorel-screensaver" || vorel_e2e_fail "fixture"
start_locked
ask_for_prompt
type_password "$RIGHT"
# The refusal stays up for the fail delay and then the prompt closes: only then has PAM answered,
# however slow the machine, and the saver must still hold.
prompt_shown || vorel_e2e_fail "the prompt closed at once"
wait_prompt_gone 20 || vorel_e2e_fail "the refused prompt did not close"
expect_held "right password, refused account"
kill -s TERM "$PROGRAM_PID"
vorel_e2e_expect_end 3 143
lock_pass
