#!/usr/bin/env bash
# A server without MIT-SHM (as a remote display is): the picture goes over the connection with
# PutImage, and is the same, the desktop aged exactly as the whole-screen pass computes, also
# where a window that covered it went away.
source "$(dirname "$0")/common.sh"
Xvfb ":$1" -screen 0 1280x800x24 -nolisten tcp -noreset -extension MIT-SHM >/dev/null 2>&1 &
VOREL_XVFB_PID=$!
export DISPLAY=":$1"
hack_wait_server "X server"
extensions=$(xdpyinfo -queryExtensions)
! grep -q MIT-SHM <<<"$extensions" || vorel_e2e_fail "the server has MIT-SHM all the same"
unset XSCREENSAVER_WINDOW
hack_desktop_on_root

vorel_e2e_run hack "$HACK" -root -verbose -mode 3 -speed 10 -max-deviation 20 -interval 50
deadline=$((SECONDS + 30))
until grep -qx "vorel-screensaver-hack: picture 1280x800 from the screen, drawn with PutImage" "$WORK/hack.err"; do
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "no picture drawn with PutImage: $(cat "$WORK/hack.err")"
    sleep 0.05
done
hack_wait_aged 20 30 || vorel_e2e_fail "the screen is not the desktop aged by 20 %"
hack_expose_check 20
kill -TERM "$PROGRAM_PID"
vorel_e2e_expect_end 10 0
echo PASS
