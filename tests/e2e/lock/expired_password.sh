#!/usr/bin/env bash
# An expired password: after the right one, the prompt asks PAM's change questions. A refused
# change keeps the lock and the password; a change ends the saver with the new one in place.
source "$(dirname "$0")/common.sh"
pam_fixture_copy
cp "$PAM_SERVICES/vorel-expired-test" "$PAM_SERVICES/vorel-screensaver"
# The fixture module's account stage says "expired" until this file exists.
export VOREL_PAM_FIXTURE_STATE="$WORK/password-changed"

# The password, then the change: old password, new password, new password again.
answer_questions() {
    local answer
    for answer in "$@"; do
        type_password "$answer"
        sleep 0.3
    done
}

start_locked
ask_for_prompt
answer_questions "$RIGHT" "$RIGHT" "$NEW" "${NEW}x"
sleep 1
expect_held "refused change of an expired password"
[ ! -e "$VOREL_PAM_FIXTURE_STATE" ] || vorel_e2e_fail "a refused change went through"
grep -qxF "$(id -un):$RIGHT:vorel-screensaver" "$PAM_MATRIX_PASSWD" ||
    vorel_e2e_fail "a refused change touched the password database"
wait_prompt_gone 8 || vorel_e2e_fail "the refused prompt did not close"
ask_for_prompt
answer_questions "$RIGHT" "$RIGHT" "$NEW" "$NEW"
vorel_e2e_expect_end 5
[ -e "$VOREL_PAM_FIXTURE_STATE" ] || vorel_e2e_fail "the change did not reach PAM's password stage"
grep -qxF "$(id -un):$NEW:vorel-screensaver" "$PAM_MATRIX_PASSWD" ||
    vorel_e2e_fail "the password database does not hold the new password"
lock_pass
