#!/usr/bin/env bash
# Every X screen is covered, and a screen that grows while locked is covered whole.
source "$(dirname "$0")/common.sh"
lock_switch true
setup_screen 2
# Xvfb cannot grow past the size it started with: it starts big and shrinks before the lock.
xrandr --output screen --off --fb 1024x640 >"$WORK/xrandr.log" 2>&1 || vorel_e2e_fail "xrandr: $(cat "$WORK/xrandr.log")"
start_saver
expect_held "two screens"
xrandr --fb "${WIDTH}x${HEIGHT}" >"$WORK/xrandr.log" 2>&1 || vorel_e2e_fail "xrandr: $(cat "$WORK/xrandr.log")"
expect_held "root grown with RandR"
unlock
lock_pass
