#!/usr/bin/env bash
# With another client holding the keyboard grab the saver says so on stderr. With password
# protection on it then does not start (non-zero status, no window); without, it runs anyway.
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800
vorel_write_settings "$SETTINGS_FILE" 0 1 20 1000

vorel_e2e_hold_grab

# Password protection on (the user's own GSettings value, in a keyfile under this test's
# XDG_CONFIG_HOME): a lock that cannot hold the input is never shown.
export GSETTINGS_BACKEND=keyfile
gsettings set org.gnome.desktop.screensaver lock-enabled true ||
    vorel_e2e_fail "cannot switch protection on (is gsettings-desktop-schemas installed?)"
xev -root -event substructure >"$WORK/xev.log" 2>&1 &
xev_pid=$!
sleep 0.3
timeout 10 "$VOREL_SAVER" /s 2>"$WORK/protected.err"
status=$?
sleep 0.2
kill "$xev_pid"
wait "$xev_pid" 2>/dev/null
cat "$WORK/protected.err"
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] ||
    vorel_e2e_fail "protected saver without the grab exited with $status"
grep -q "cannot grab the keyboard: another client holds it" "$WORK/protected.err" ||
    vorel_e2e_fail "the protected saver did not say why it stopped"
grep -q "MapNotify" "$WORK/xev.log" && vorel_e2e_fail "the protected saver showed a window"
gsettings set org.gnome.desktop.screensaver lock-enabled false

# Unprotected: it says so and runs anyway.
saver_start
grep -q "cannot grab the keyboard: another client holds it" "$WORK/saver.err" ||
    vorel_e2e_fail "the busy keyboard grab was not reported"
vorel_e2e_running || vorel_e2e_fail "the unprotected saver did not run without the grab"
kill "$HOLDER_PID"
wait "$HOLDER_PID" 2>/dev/null
# Without the grab the saver still has the input focus, so a key still ends it.
xdotool key Escape
saver_expect_end 5
echo PASS
