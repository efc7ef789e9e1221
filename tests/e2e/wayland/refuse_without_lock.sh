#!/usr/bin/env bash
# A compositor with no way to lock and no overlays (weston 10: no ext-session-lock, no
# input inhibitor, no layer-shell, no screen copy): vorel-screensaver, started in its session,
# hands over to the Wayland front end, which refuses with locking on (status 3) and off
# (status 1), saying why, and nothing is left running.
source "$(dirname "$0")/common.sh"
command -v weston >/dev/null || { echo "SKIP: weston is not installed"; exit 77; }
wl_command
"${WL_CMD[@]}" weston --backend=headless-backend.so --socket=wayland-1 --idle-time=0 \
  >"$WORK/weston.out" 2>"$WORK/weston.err" &
WESTON_PID=$!
vorel_e2e_at_exit 'kill "$WESTON_PID" 2>/dev/null; wait "$WESTON_PID" 2>/dev/null'
deadline=$((SECONDS + 20))
until [ -S "$WL/run/wayland-1" ]; do
  [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "weston did not start"
  sleep 0.1
done
for setting in true false; do
  wl_lock_switch "$setting"
  if [ "$setting" = true ]; then
    answer=$(wl_as "${WL_GSETTINGS[@]}" "$VOREL_SAVER" --which-run)
    [ "$answer" = "saver (locks: user setting; on Wayland: this compositor offers no way to lock, so a locked run is refused)" ] ||
      vorel_e2e_fail "--which-run said: $answer"
  fi
  status=0
  wl_as "${WL_GSETTINGS[@]}" timeout 20 "$VOREL_SAVER" >"$WORK/saver-$setting.out" 2>"$WORK/saver-$setting.err" || status=$?
  if [ "$setting" = true ]; then
    [ "$status" -eq 3 ] || vorel_e2e_fail "locking on: status $status, not 3"
    grep -q "no way to lock" "$WORK/saver-$setting.err" || vorel_e2e_fail "locking on: no reason given"
  else
    [ "$status" -eq 1 ] || vorel_e2e_fail "locking off: status $status, not 1"
    grep -q "no overlays" "$WORK/saver-$setting.err" || vorel_e2e_fail "locking off: no reason given"
  fi
done
# Only this case's: other cases run savers meanwhile, as root and as the same test user.
left=$(wl_leftovers | grep "vorel-screensaver")
[ -z "$left" ] || vorel_e2e_fail "something is left running: $left"
echo PASS
