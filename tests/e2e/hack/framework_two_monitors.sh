#!/usr/bin/env bash
# Two monitors side by side (a nested X server with two Xinerama heads): XScreenSaver covers each
# with a window of its own and runs our program in each; each ages the framework's screenshot of
# its own place, so the whole screen is the desktop aged exactly, the second monitor's part too.
# Usage: framework_two_monitors.sh HOST_DISPLAY NESTED_DISPLAY
source "$(dirname "$0")/common.sh"
command -v Xephyr >/dev/null || { echo "SKIP: Xephyr is not installed (xserver-xephyr)"; exit 77; }
vorel_xvfb_start "$1" 1600x800 || vorel_e2e_fail "no X server on :$1"
Xephyr ":$2" +xinerama -extension RANDR -screen 800x600+0+0 -screen 640x600+800+0 \
    -nolisten tcp -noreset >"$WORK/xephyr.out" 2>&1 &
nested=$!
vorel_e2e_at_exit 'kill "$nested" 2>/dev/null; wait "$nested" 2>/dev/null'
export DISPLAY=":$2"
hack_wait_server "nested X server"
heads=$(xdpyinfo -ext XINERAMA | grep -c 'head #')
[ "$heads" -eq 2 ] || vorel_e2e_fail "the nested server has $heads monitors, not 2"
vorel_e2e_show_sample 1440x600

hack_framework_start -mode 2 -speed 10 -max-deviation 20 -interval 50
hack_command -activate >/dev/null || vorel_e2e_fail "xscreensaver-command -activate failed"
hack_wait_count 2 20 || vorel_e2e_fail "not one display program a monitor: $(hack_count)"
for size in 800x600 640x600; do
    hack_wait_log "vorel-screensaver-hack: picture $size from the framework's screenshot, " 20 ||
        vorel_e2e_fail "the $size monitor's picture is not the framework's screenshot"
done
hack_wait_aged -20 30 || vorel_e2e_fail "the two monitors are not the desktop aged by 20 %"
hack_command -deactivate >/dev/null || vorel_e2e_fail "xscreensaver-command -deactivate failed"
hack_blanking_ended -deactivate
said=$(grep -a '^vorel-screensaver-hack:' "$WORK/xscreensaver.err" |
    grep -v -e ': picture ' -e ': ended by SIGTERM$')
[ -z "$said" ] || vorel_e2e_fail "a display program complained: $said"
echo PASS
