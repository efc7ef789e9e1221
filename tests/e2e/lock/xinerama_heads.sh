#!/usr/bin/env bash
# Two Xinerama heads in one X screen, 1280x800 and 1024x768 side by side (Xephyr inside this
# case's Xvfb; its second argument is Xephyr's display): the cover spans both, also after Xephyr
# reports only the first head's size in the root's ConfigureNotify (it does after its first
# RandR change), and the prompt opens whole on the head under the pointer, not across the seam.
source "$(dirname "$0")/common.sh"
NESTED=${2:?"usage: xinerama_heads.sh DISPLAY XEPHYR_DISPLAY"}
command -v Xephyr >/dev/null ||
    vorel_e2e_fail "Xephyr is missing (package xserver-xephyr: scripts/deps.sh test installs it)"
lock_switch true
vorel_xvfb_start "$DISPLAY_NUMBER" 2400x900 || vorel_e2e_fail "no X server on :$DISPLAY_NUMBER"
Xephyr ":$NESTED" +xinerama -screen 1280x800+0+0 -screen 1024x768+1280+0 -nolisten tcp -noreset \
    >"$WORK/xephyr.log" 2>&1 &
XEPHYR_PID=$!
vorel_e2e_at_exit 'kill "$XEPHYR_PID" 2>/dev/null; wait "$XEPHYR_PID" 2>/dev/null'
export DISPLAY=":$NESTED"
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo -ext XINERAMA 2>/dev/null | grep -q "head #1: 1024x768 @ 1280,0" ||
    vorel_e2e_fail "Xephyr did not start with two heads: $(cat "$WORK/xephyr.log")"
# A light root is the desktop here: the sample desktop's window would be drawn across the heads.
xsetroot -solid '#c8d0d8'
start_saver
expect_held "two heads"
# Refused (too large for Xephyr's RandR), but the root's ConfigureNotify it sends on the way
# says 1280x800.
xrandr --fb 2304x800 >/dev/null 2>&1
expect_held "after a ConfigureNotify of the first head's size"

xdotool mousemove 1800 300
xdotool key Shift_L
expect_panel_inside 1280 0 2304 768 "pointer on the second head"
cp "$WORK/shot.png" "$WORK/second-head.png"
type_password "$RIGHT"
vorel_e2e_expect_end 10
lock_pass
