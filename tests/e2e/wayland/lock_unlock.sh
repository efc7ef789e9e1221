#!/usr/bin/env bash
# Locking on: every output shows its own photograph aged exactly as the engine ages it (one at
# scale 2, in device pixels), through ext-session-lock on sway 1.8 and the input inhibitor on
# sway 1.7. A key brings the prompt; a wrong password is refused and the session stays held;
# the right one unlocks, the program ends with 0 and the desktop is back.
source "$(dirname "$0")/common.sh"
wl_two_outputs
# --which-run says how this compositor lets the saver lock, and what that costs.
wl_lock_switch true
case $SWAY_VERSION in
  1.8) hold="on Wayland: locks with ext-session-lock-v1" ;;
  1.7) hold="on Wayland: locks with wlr-input-inhibitor, which is weaker: killing the program ends the lock" ;;
esac
answer=$(wl_as "${WL_GSETTINGS[@]}" "$VOREL_SAVER" --which-run)
[ "$answer" = "saver (locks: user setting; $hold)" ] || vorel_e2e_fail "--which-run said: $answer"
# Darkening the whole screen, 10 % a tick up to 20 %: the second tick reaches it.
wl_settings 2 10 20 50
wl_saver saver 1
wl_expect_aged -20 20 "does not show its photograph aged by 20 %"
if [ "$SWAY_VERSION" = 1.7 ]; then
  grep -q "wlr-input-inhibitor" "$WORK/saver.err" ||
    vorel_e2e_fail "the weaker lock of sway 1.7 was not said"
fi

wl_answer "$WRONG"
# The refusal is shown, the prompt goes, and the session stays held and aged.
wl_wait_pixel HEADLESS-1 $PANEL_X $PANEL_Y "$PANEL_RGB" 20 not || vorel_e2e_fail "the prompt stayed"
vorel_e2e_running || vorel_e2e_fail "a wrong password ended the run"
wl_wait_aged HEADLESS-2 "$WL/shots/HEADLESS-2.png" -20 5 || vorel_e2e_fail "refused, the cover went"

wl_answer "$RIGHT"
vorel_e2e_expect_end 20 0
wl_expect_aged 0 10 "did not come back"
echo PASS
