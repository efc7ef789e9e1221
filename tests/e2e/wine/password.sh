#!/usr/bin/env bash
# Password protection on (ScreenSaveUsePassword = "1" as text): a password.cpl beside the .scr
# that refuses keeps the saver running, one that accepts ends it, and without any the saver ends
# (the system's own lock does the work there). A number value 1 never switches protection on.
source "$(dirname "$0")/common.sh"
wine_setup_screen "$1" 800x600

KEY='HKCU\Control Panel\Desktop'
set_protection() { wine reg add "$KEY" /v ScreenSaveUsePassword /t "$1" /d "$2" /f >/dev/null 2>&1; }
clear_protection() { wine reg delete "$KEY" /v ScreenSaveUsePassword /f >/dev/null 2>&1; }
vorel_e2e_at_exit clear_protection

CALLS="$SCR_DIR/password_calls.txt"
use_fixture() {
    rm -f "$SCR_DIR/password.cpl" "$CALLS"
    [ "$1" = none ] || cp "$VOREL_WIN_FIXTURES/password_$1/password.cpl" "$SCR_DIR/password.cpl"
}

vorel_write_settings "$SETTINGS_FILE" 0 1 20 200

echo "text 1, refusing password.cpl"
set_protection REG_SZ 1
use_fixture refuse
wine_start_saver
wine_key a
sleep 1.5
grep -q refused "$CALLS" 2>/dev/null || vorel_e2e_fail "the password was not asked for"
vorel_e2e_running && [ -n "$(wine_saver_window)" ] || vorel_e2e_fail "a refused password ended the saver"
# Refused again on the next key: still running.
wine_key b
sleep 1
[ "$(grep -c refused "$CALLS")" -ge 2 ] || vorel_e2e_fail "the second key did not ask again"
vorel_e2e_running || vorel_e2e_fail "the second refusal ended the saver"

echo "text 1, accepting password.cpl"
# The library is loaded for each check, so the running saver meets the new one at the next key.
use_fixture accept
wine_key a
vorel_e2e_expect_end 10
grep -q accepted "$CALLS" 2>/dev/null || vorel_e2e_fail "the password was not asked for"
[ -z "$(wine_saver_window)" ] || vorel_e2e_fail "the saver window is still there"

echo "text 1, accepting password.cpl, a new saver"
wine_start_saver
wine_key a
vorel_e2e_expect_end 10
[ "$(grep -c accepted "$CALLS")" -eq 2 ] || vorel_e2e_fail "the password was not asked for"

echo "text 1, no password.cpl"
use_fixture none
wine_start_saver
wine_key a
vorel_e2e_expect_end 10

echo "number 1, refusing password.cpl"
set_protection REG_DWORD 1
use_fixture refuse
wine_start_saver
wine_key a
vorel_e2e_expect_end 10
[ ! -e "$CALLS" ] || vorel_e2e_fail "a number value switched protection on"
echo PASS
