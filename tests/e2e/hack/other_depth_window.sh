#!/usr/bin/env bash
# A 32-bit ARGB window given with -window-id: the framework's image helper cannot put its grab
# there (BadMatch, and it would leave the window unmapped), so it is not run; the window stays
# shown, and the program draws into it what is on the screen at its place, aged.
source "$(dirname "$0")/common.sh"
vorel_xvfb_start "$1" 1280x800 || vorel_e2e_fail "no X server on :$1"
unset XSCREENSAVER_WINDOW
hack_desktop_on_root
hack_test_window 32 400 300 100 100
xwininfo -id "$window" | grep -q "Depth: 32" || vorel_e2e_fail "the test window is not 32-bit"

vorel_e2e_run hack "${HACK_AS_USER[@]}" "$HACK" -window-id "$window" -verbose -mode 2 -speed 10 \
    -max-deviation 20 -interval 50
deadline=$((SECONDS + 30))
until grep -q "^vorel-screensaver-hack: picture " "$WORK/hack.err"; do
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "no picture: $(cat "$WORK/hack.err")"
    vorel_e2e_running || vorel_e2e_fail "the program ended: $(cat "$WORK/hack.err")"
    sleep 0.05
done
grep -qx "vorel-screensaver-hack: picture 400x300 from the screen, drawn from shared memory" \
    "$WORK/hack.err" || vorel_e2e_fail "the picture is not the screen's: $(cat "$WORK/hack.err")"
xwininfo -id "$window" | grep -q "Map State: IsViewable" ||
    vorel_e2e_fail "the window was left unmapped"
# What showed at its place was the window itself, in its one colour.
"$VOREL_CONVERT" -size 400x300 xc:'#4080c0' "$WORK/own.png"
hack_wait_aged -20 30 "$WORK/own.png" 400x300+100+100 ||
    vorel_e2e_fail "the window does not show its place aged by 20 %"
vorel_e2e_running || vorel_e2e_fail "the program ended: $(cat "$WORK/hack.err")"
kill -TERM "$PROGRAM_PID"
vorel_e2e_expect_end 10 0
echo PASS
