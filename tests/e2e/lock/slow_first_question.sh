#!/usr/bin/env bash
# A module that works longer than the prompt's idle time before PAM's first question (a reader
# waiting for a finger, a slow directory): the prompt waits with it, saying it checks, instead of
# closing; the password typed meanwhile is kept for the question, which then gets in.
source "$(dirname "$0")/common.sh"
pam_fixture_copy
sed -i "0,/^auth/s||auth required $VOREL_LOCK_FIXTURES/modules/pam_vorel_fixture.so pause=4000\n&|" \
    "$PAM_SERVICES/vorel-screensaver"
grep -q "pause=4000" "$PAM_SERVICES/vorel-screensaver" || vorel_e2e_fail "the waiting module is not in the stack"
export VOREL_LOCK_PROMPT_TIMEOUT_MS=1500
start_locked
ask_for_prompt
opened=$(date +%s%N)
# Longer than the idle time, shorter than the module's wait: the prompt must stay all along.
while [ $(( ($(date +%s%N) - opened) / 1000000 )) -lt 3000 ]; do
    prompt_shown || vorel_e2e_fail "the prompt closed while PAM had not asked yet"
    sleep 0.1
done
type_password "$RIGHT"
vorel_e2e_expect_end 10
lock_pass
