#!/usr/bin/env bash
# A PAM stack that says sixty lines before it asks for the password: the prompt shows the newest
# of them, the question and the field stay whole on the screen, and the right password ends it.
source "$(dirname "$0")/common.sh"
pam_fixture_copy
sed -i "1i auth optional $VOREL_LOCK_FIXTURES/modules/pam_vorel_fixture.so lines=60" \
    "$PAM_SERVICES/vorel-screensaver"
start_locked
ask_for_prompt
expect_panel_inside 0 0 "$WIDTH" "$HEIGHT" "sixty lines of messages"
read -r px py pw ph <<<"$(panel_box)"
field=$(field_box)
[ -n "$field" ] || vorel_e2e_fail "the field is not on the screen"
read -r fx fy fw fh <<<"$field"
[ "$fh" -ge 14 ] && [ "$fy" -gt "$py" ] && [ $((fy + fh)) -lt $((py + ph)) ] ||
    vorel_e2e_fail "the field ($field) is not whole inside the panel ($px $py $pw $ph)"
cp "$WORK/shot.png" "$WORK/chatty.png"
type_password "$RIGHT"
vorel_e2e_expect_end 10
lock_pass
