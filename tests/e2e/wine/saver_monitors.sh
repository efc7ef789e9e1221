#!/usr/bin/env bash
# Two monitors under Wine: the saver photographs, covers and ages both, a move on either counts,
# and the dialogs open on the primary one.
#
# Wine 8 takes its monitors from RandR's outputs, and Xvfb has one; with RandR off it reads
# Xinerama's heads. So an Xephyr server (second argument: its display) runs inside this case's
# Xvfb with two heads side by side, 800x600 at 0,0 and 640x600 at 800,0. Wine's X11 driver makes
# the monitor named by "PrimaryMonitor" (HKCU\Software\Wine\X11 Driver, set in a prefix of its
# own) the primary one and puts the origin at its corner: with the second head as primary, Wine
# reports
#   virtual -800,0 1440x600
#   monitor 0,0-640,600 primary
#   monitor -800,0-0,600
# so the left monitor lies at negative x, and Windows' 0,0 is the X screen's 800,0.
source "$(dirname "$0")/common.sh"
XEPHYR_DISPLAY=${2:?"usage: saver_monitors.sh DISPLAY XEPHYR_DISPLAY"}
command -v Xephyr >/dev/null ||
    vorel_e2e_fail "Xephyr is missing (package xserver-xephyr: scripts/deps.sh test installs it)"

vorel_xvfb_start "$1" 1600x800 || vorel_e2e_fail "no X server on :$1"
if [ -e "/tmp/.X${XEPHYR_DISPLAY}-lock" ] &&
    kill -0 "$(tr -d ' ' <"/tmp/.X${XEPHYR_DISPLAY}-lock")" 2>/dev/null; then
    vorel_e2e_fail "display :$XEPHYR_DISPLAY is already in use"
fi
Xephyr ":$XEPHYR_DISPLAY" +xinerama -extension RANDR -screen 800x600+0+0 -screen 640x600+800+0 \
    -nolisten tcp -noreset >"$WORK/xephyr.log" 2>&1 &
XEPHYR_PID=$!
vorel_e2e_at_exit 'kill "$XEPHYR_PID" 2>/dev/null; wait "$XEPHYR_PID" 2>/dev/null'
export DISPLAY=":$XEPHYR_DISPLAY"
for _ in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && break
    kill -0 "$XEPHYR_PID" 2>/dev/null || vorel_e2e_fail "Xephyr did not start: $(cat "$WORK/xephyr.log")"
    sleep 0.05
done
xdpyinfo -ext XINERAMA | grep -q 'head #1: 640x600 @ 800,0' ||
    vorel_e2e_fail "Xephyr has not the two heads: $(xdpyinfo -ext XINERAMA | grep head)"

wine_private_prefix
wine reg add 'HKCU\Software\Wine\X11 Driver' /v PrimaryMonitor /t REG_SZ /d 1 /f >/dev/null 2>&1 ||
    vorel_e2e_fail "cannot choose the primary monitor"
wine_restart
wine_report
wine_expect_report "virtual -800,0 1440x600" "monitor 0,0-640,600 primary" "monitor -800,0-0,600"
vorel_e2e_show_sample 1440x600

echo "the photograph of both monitors, unchanged"
vorel_write_settings "$SETTINGS_FILE" 2 20 20 0
wine_start /s
vorel_wait_window "$SAVER_TITLE" 20 || vorel_e2e_fail "the saver window did not appear"
read -r x y width height < <(wine_window_geometry "$SAVER_TITLE")
[ "$x $y $width $height" = "0 0 1440 600" ] ||
    vorel_e2e_fail "the saver covers $x,$y ${width}x$height, not both monitors' 0,0 1440x600"
wine_expect_screen 0 10 "the still saver over both monitors"
wine_key x
vorel_e2e_expect_end 10

echo "both monitors aged; moves on the left monitor (negative x for Windows) end the saver"
# Speed 20 against a maximum of 20: the first tick reaches the limit, and the picture then holds.
vorel_write_settings "$SETTINGS_FILE" 2 20 20 100
wine_start /s
vorel_wait_window "$SAVER_TITLE" 20 || vorel_e2e_fail "the saver window did not appear"
wine_expect_screen -20 10 "the aged picture of both monitors"
vorel_e2e_running || vorel_e2e_fail "the saver ended by itself"
# The first move sets the reference, the sixth counted one after it ends the run.
for step in $(seq 1 40); do
    vorel_e2e_running || break
    xdotool mousemove $((100 + 13 * step)) $((100 + 7 * step))
    sleep 0.1
done
vorel_e2e_expect_end 10

echo "the dialogs open on the primary monitor (the X screen's 800,0 to 1440,600)"
wine_start /c
vorel_wait_window Settings 20 || vorel_e2e_fail "the settings dialog did not appear"
read -r x y width height < <(wine_window_geometry Settings)
[ "${x:--1}" -ge 800 ] && [ $((x + width)) -le 1440 ] ||
    vorel_e2e_fail "the settings dialog is at $x,$y ${width}x$height, not on the primary monitor"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Settings$' | head -1)" 2>/dev/null
xdotool key alt+h
vorel_wait_window "Vorel Screensaver Help" 10 || vorel_e2e_fail "the help window did not open"
read -r x y width height < <(wine_window_geometry "Vorel Screensaver Help")
centre_x=$((x + width / 2)) centre_y=$((y + height / 2))
[ "$centre_x" -ge 1119 ] && [ "$centre_x" -le 1121 ] && [ "$centre_y" -ge 299 ] &&
    [ "$centre_y" -le 301 ] ||
    vorel_e2e_fail "the help window's centre is $centre_x,$centre_y, not the primary's 1120,300"
xdotool key Escape
for _ in $(seq 1 50); do
    vorel_window_visible "Vorel Screensaver Help" || break
    sleep 0.1
done
xdotool key Escape
vorel_e2e_expect_end 10
echo PASS
