#!/usr/bin/env bash
# "/a WINDOW": PAM's questions in a dialog transient for that window; then "/a" alone.
source "$(dirname "$0")/common.sh"
setup_screen
parent=$(desktop_window)
[ -n "$parent" ] || vorel_e2e_fail "no parent window"
open_change_dialog change "$parent"
sleep 0.3
xprop -id "$CHANGE_DIALOG" WM_TRANSIENT_FOR >"$WORK/transient.log"
grep -qi "$(printf '0x%x' "$parent")\$" "$WORK/transient.log" ||
    vorel_e2e_fail "the dialog is not transient for $parent: $(cat "$WORK/transient.log")"
answer_change_dialog_and_end "$RIGHT" "$NEW"
grep -qxF "$(id -un):$NEW:vorel-screensaver" "$PAM_MATRIX_PASSWD" ||
    vorel_e2e_fail "the password database was not changed"

open_change_dialog change-alone
answer_change_dialog_and_end "$NEW" "$RIGHT"
grep -qxF "$(id -un):$RIGHT:vorel-screensaver" "$PAM_MATRIX_PASSWD" ||
    vorel_e2e_fail "the password database was not changed back"
lock_pass
