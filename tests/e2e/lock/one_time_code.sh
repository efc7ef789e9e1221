#!/usr/bin/env bash
# A stack that asks for a one-time code after the password (shown as typed): the prompt asks it
# in PAM's words; a wrong code keeps the lock, the right one ends it.
source "$(dirname "$0")/common.sh"
pam_fixture_copy
cp "$PAM_SERVICES/vorel-otp-test" "$PAM_SERVICES/vorel-screensaver"
start_locked
ask_for_prompt
type_password "$RIGHT"
# Typed at once: if the question is not up yet, the prompt keeps the answer for it.
type_password "${VOREL_TEST_OTP}9"
sleep 1
expect_held "wrong one-time code"
prompt_shown || vorel_e2e_fail "the refusal is not shown"
wait_prompt_gone 8 || vorel_e2e_fail "the refused prompt did not close"
vorel_e2e_running || vorel_e2e_fail "the saver ended after a wrong code"
ask_for_prompt
type_password "$RIGHT"
sleep 0.5
type_password "$VOREL_TEST_OTP"
vorel_e2e_expect_end 5
lock_pass
