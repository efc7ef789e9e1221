#!/usr/bin/env bash
# An account that PAM's account stage refuses stays locked, with PAM's words on the prompt.
source "$(dirname "$0")/common.sh"
pam_fixture_copy
sed -i 's|^account .*|account required '"$PAM_MODULES"'/pam_deny.so|' "$PAM_SERVICES/vorel-screensaver"
grep -q '^account required .*pam_deny.so' "$PAM_SERVICES/vorel-screensaver" || vorel_e2e_fail "fixture"
start_locked
ask_for_prompt
type_password "$RIGHT"
sleep 1
expect_held "right password, refused account"
prompt_shown || vorel_e2e_fail "the refusal is not shown"
kill -s TERM "$PROGRAM_PID"
vorel_e2e_expect_end 3 143
lock_pass
