#!/usr/bin/env bash
# The whole PAM conversation on Wayland: an expired password. After the right one, the prompt
# asks PAM's change questions (the X11 prompt, the same PAM stack); a change unlocks, with the new
# password in place.
source "$(dirname "$0")/common.sh"
cp -r "$VOREL_LOCK_FIXTURES/pam" "$WL/pam"
cp "$WL/pam/vorel-expired-test" "$WL/pam/vorel-screensaver"
# pam_matrix writes the new password into its database; the fixture module notes the change.
chmod 777 "$WL"
chmod 666 "$WL/passdb"
WL_PAM=(LD_PRELOAD="${VOREL_PAM_PRELOAD:-}" PAM_WRAPPER=1 PAM_WRAPPER_SERVICE_DIR="$WL/pam"
  PAM_MATRIX_PASSWD="$WL/passdb" VOREL_PAM_FIXTURE_STATE="$WL/password-changed")
NEW="Vr-new-9Zt"
wl_one_output
wl_saver saver 1
wl_wait_aged HEADLESS-1 "$WL/shots/HEADLESS-1.png" -20 20 || vorel_e2e_fail "did not lock"
wl_key Shift_L
wl_wait_pixel HEADLESS-1 $PANEL_X $PANEL_Y "$PANEL_RGB" 15 || vorel_e2e_fail "no prompt came up"
# The password, then the change: old password, new password, new password again, typed ahead
# of PAM's questions as a fast typist does (the prompt keeps what comes while PAM works).
for answer in "$RIGHT" "$RIGHT" "$NEW" "$NEW"; do
  wl_type "$answer"
  wl_key Return
done
vorel_e2e_expect_end 20 0
[ -e "$WL/password-changed" ] || vorel_e2e_fail "the change did not reach PAM's password stage"
grep -q ":$NEW:vorel-screensaver" "$WL/passdb" || vorel_e2e_fail "the database lacks the new password"
echo PASS
