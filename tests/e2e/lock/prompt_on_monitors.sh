#!/usr/bin/env bash
# Two RandR monitors side by side as a docking station gives them, 1920x1080 and 1366x768: the
# prompt opens whole on the monitor under the pointer, never across the seam; undocked while it
# is up (the desktop shrinks to 1366x768), it moves onto what is left; on a 320x240 screen the
# question and the field are still whole.
source "$(dirname "$0")/common.sh"
WIDTH=3286
HEIGHT=1080
lock_switch true
setup_screen
# randr ARGS...: xrandr, or the case fails with its words.
randr() { xrandr "$@" >"$WORK/xrandr.log" 2>&1 || vorel_e2e_fail "xrandr $*: $(cat "$WORK/xrandr.log")"; }
# Xvfb's one output is switched off (it could not shrink with the screen), and monitors of
# RandR 1.5 without outputs stand for the two screens.
randr --output screen --off --fb ${WIDTH}x${HEIGHT}
randr --setmonitor left 1920/508x1080/286+0+0 none
randr --setmonitor right 1366/361x768/203+1920+0 none
start_saver
expect_held "two monitors"

xdotool mousemove 2600 300
xdotool key Shift_L
expect_panel_inside 1920 0 3286 768 "pointer on the right monitor"
xdotool key Escape
for _ in $(seq 1 50); do [ -z "$(panel_box)" ] && break; sleep 0.2; done
xdotool mousemove 500 900
xdotool key Shift_L
expect_panel_inside 0 0 1920 1080 "pointer on the left monitor"

# Another client sets a monitor far larger than the screen: the cover stays the screen's size
# (no pixmap of 30000x30000 in the server) and the prompt stays on the real monitor.
randr --setmonitor huge 30000/100x30000/100+0+0 none
expect_held "a huge monitor"
xdotool key Escape
for _ in $(seq 1 50); do [ -z "$(panel_box)" ] && break; sleep 0.2; done
xdotool key Shift_L
expect_panel_inside 0 0 1920 1080 "a huge monitor set by another client"
randr --delmonitor huge

# Undocked, with the prompt up.
# A monitor may not reach past the screen: they go before it shrinks.
randr --delmonitor right
randr --delmonitor left
randr --fb 1366x768
randr --setmonitor laptop 1366/361x768/203+0+0 none
expect_panel_inside 0 0 1366 768 "undocked to 1366x768"
expect_held "undocked"

# A screen too small for the panel: the field whole and a line of question above it.
randr --delmonitor laptop
randr --fb 320x240
randr --setmonitor small 320/85x240/64+0+0 none
whole=""
for _ in $(seq 1 50); do
    field=$(field_box)
    panel=$(panel_box)
    if [ -n "$field" ] && [ -n "$panel" ]; then
        read -r fx fy fw fh <<<"$field"
        read -r px py pw ph <<<"$panel"
        # Whole: clear of every edge, at least a line of text high, and the panel's own
        # background a line above it, where the question is.
        if [ "$fx" -gt 0 ] && [ "$fy" -gt 0 ] && [ $((fx + fw)) -lt 320 ] && [ $((fy + fh)) -lt 240 ] &&
            [ "$fh" -ge 14 ] && [ "$py" -le $((fy - 14)) ]; then
            whole=yes
            break
        fi
    fi
    sleep 0.2
done
cp "$WORK/shot.png" "$WORK/small-screen.png"
[ -n "$whole" ] || vorel_e2e_fail "on 320x240 the field is at '$field' and the panel at '$panel'"
type_password "$RIGHT"
vorel_e2e_expect_end 10
lock_pass
