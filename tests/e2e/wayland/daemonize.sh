#!/usr/bin/env bash
# --daemonize, as swayidle runs it ("swayidle -w timeout N 'vorel-screensaver --daemonize'"):
# vorel-screensaver returns 0 only once the session is held, while the saver goes on. On sway
# 1.8 a second locker started the moment it returns is refused (the session was locked by
# then); the run then ends with the right password. xss-lock's descriptor is let go the same
# way. Without any display there is nothing to hold, and it says so.
source "$(dirname "$0")/common.sh"
wl_one_output
wl_lock_switch true

# swayidle runs the line when the seat has been idle for a second (nothing touches it here).
command -v swayidle >/dev/null || { echo "SKIP: swayidle is not installed"; exit 77; }
wl_command
"${WL_CMD[@]}" "${WL_PAM[@]}" "${WL_GSETTINGS[@]}" swayidle -w timeout 1 \
  "$VOREL_SAVER --daemonize; echo \$? >>$WL/returned; wait" >"$WORK/swayidle.out" 2>&1 &
IDLE_PID=$!
vorel_e2e_at_exit 'kill "$IDLE_PID" 2>/dev/null; wait "$IDLE_PID" 2>/dev/null'
deadline=$((SECONDS + 30))
until [ -s "$WL/returned" ]; do
  [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "vorel-screensaver --daemonize did not return"
  sleep 0.05
done
if [ "$SWAY_VERSION" = 1.8 ]; then
  wl_saver second 1
  vorel_e2e_expect_end 20 4
fi
[ "$(cat "$WL/returned")" = 0 ] || vorel_e2e_fail "it returned $(cat "$WL/returned"), not 0"
kill "$IDLE_PID"
wait "$IDLE_PID" 2>/dev/null
wl_wait_aged HEADLESS-1 "$WL/shots/HEADLESS-1.png" -20 20 || vorel_e2e_fail "the saver did not go on"
# This case's own: other cases may run a saver of theirs meanwhile.
saver=$(wl_leftovers | grep -E "^[0-9]+ $VOREL_BUILD_DIR/vorel-screensaver-wayland --protected=1 --ready-fd=3" |
  cut -d' ' -f1 | head -n1)
[ -n "$saver" ] || vorel_e2e_fail "no saver left running after the return"
wl_answer "$RIGHT"
vorel_wait_exit "$saver" 20 || vorel_e2e_fail "the right password did not end the saver"
wl_wait_aged HEADLESS-1 "$WL/shots/HEADLESS-1.png" 0 10 || vorel_e2e_fail "the desktop did not come back"

# xss-lock's way (--transfer-sleep-lock): the descriptor in XSS_SLEEP_LOCK_FD is let go once
# the session is held, while the saver runs on.
vorel_e2e_sleep_lock
wl_command
"${WL_CMD[@]}" "${WL_PAM[@]}" "${WL_GSETTINGS[@]}" XSS_SLEEP_LOCK_FD=7 "$VOREL_SAVER" \
  >"$WORK/xss.out" 2>"$WORK/xss.err" &
PROGRAM_PID=$!
vorel_e2e_sleep_lock_handed
vorel_e2e_sleep_let_go 30 || vorel_e2e_fail "the sleep descriptor was never let go"
vorel_e2e_running || vorel_e2e_fail "the saver ended with the sleep"
saver=$PROGRAM_PID
if [ "$SWAY_VERSION" = 1.8 ]; then
  wl_saver second 1
  vorel_e2e_expect_end 20 4
fi
PROGRAM_PID=$saver
wl_answer "$RIGHT"
vorel_e2e_expect_end 20 0

# Without a display of either kind there is nothing to hold: it says so, and nothing goes on.
status=0
env -u WAYLAND_DISPLAY -u DISPLAY VOREL_E2E_MARK="$WORK" "$VOREL_SAVER" --daemonize \
  >"$WORK/none.out" 2>"$WORK/none.err" || status=$?
[ "$status" = 1 ] || vorel_e2e_fail "without a display --daemonize gave $status, not 1"
[ -z "$(vorel_e2e_processes_with "VOREL_E2E_MARK=$WORK")" ] ||
  vorel_e2e_fail "a run without a display went on"
echo PASS
