#!/usr/bin/env bash
# "/a": PwdChangePasswordA is given the provider "SCRSAVE", the window number taken from the command
# line after its first three characters (no window when there is no number), and two zeros. An
# mpr.dll stand-in beside the .scr, loaded in place of Wine's own, notes what it was given.
source "$(dirname "$0")/common.sh"
wine_start_on_display "$1" 800x600

cp "$VOREL_WIN_FIXTURES/mpr/mpr.dll" "$SCR_DIR/mpr.dll"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mpr=n"
CALLS="$SCR_DIR/pwdchange_calls.txt"

# ARGUMENTS|WHAT THE STAND-IN NOTES
while IFS='|' read -r arguments expected; do
    echo "\"$arguments\""
    rm -f "$CALLS"
    # shellcheck disable=SC2086
    wine_start $arguments
    vorel_e2e_expect_end 15
    [ -f "$CALLS" ] || vorel_e2e_fail "\"$arguments\": the stand-in mpr.dll was not called"
    got=$(tr -d '\r' <"$CALLS")  # written in text mode: CR LF
    [ "$got" = "$expected" ] ||
        vorel_e2e_fail "\"$arguments\": PwdChangePasswordA got \"$got\", expected \"$expected\""
done <<'CASES'
/a 1234|SCRSAVE 1234 0 0
/a|SCRSAVE 0 0 0
/a1234|SCRSAVE 234 0 0
/a x|SCRSAVE 0 0 0
CASES
echo PASS
