#!/usr/bin/env bash
# As an idle tool uses it: xautolock starts the saver as its locker on -locknow, the saver covers
# the desktop until a key, and a second -locknow while it runs stacks no second saver.
source "$(dirname "$0")/common.sh"
command -v xautolock >/dev/null || { echo "SKIP: xautolock is not installed"; exit 77; }
vorel_e2e_setup_screen "$1" 1280x800
vorel_write_settings "$SETTINGS_FILE" 2 1 20 1000
# Its own name for the saver, so that savers of tests on other displays are not counted.
ln -s "$VOREL_SAVER" "$WORK/vorel-screensaver"
xautolock -time 60 -locker "$WORK/vorel-screensaver" >"$WORK/xautolock.log" 2>&1 &
autolock=$!
vorel_e2e_at_exit 'kill "$autolock" 2>/dev/null; wait "$autolock" 2>/dev/null'
guards() { pgrep -fx -- "$WORK/vorel-screensaver" | wc -l; }
# xautolock takes a moment to listen after it starts: ask again until it has heard.
up=false
for i in $(seq 1 8); do
    xautolock -locknow 2>/dev/null
    if vorel_wait_window "$SAVER_TITLE" 2; then up=true; break; fi
done
[ "$up" = true ] || vorel_e2e_fail "xautolock -locknow did not bring the saver up"
[ "$(guards)" -eq 1 ] || vorel_e2e_fail "$(guards) savers run"
xautolock -locknow
sleep 2
[ "$(guards)" -eq 1 ] || vorel_e2e_fail "a second -locknow left $(guards) savers running"
xdotool key Escape
for i in $(seq 1 50); do [ "$(guards)" -eq 0 ] && break; sleep 0.1; done
[ "$(guards)" -eq 0 ] || vorel_e2e_fail "the saver did not end on a key"
! vorel_window_visible "$SAVER_TITLE" || vorel_e2e_fail "the cover is still up"
kill -0 "$autolock" 2>/dev/null || vorel_e2e_fail "xautolock itself ended"
echo PASS
