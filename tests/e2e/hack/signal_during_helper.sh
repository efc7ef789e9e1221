#!/usr/bin/env bash
# SIGTERM while the framework's image helper has the window unmapped to look under it: the
# program puts the window back as it was (mapped), ends the helper and everything it started, and
# ends with 0. Also a signal the moment the helper starts, before it has touched the window.
source "$(dirname "$0")/common.sh"
vorel_xvfb_start "$1" 1280x800 || vorel_e2e_fail "no X server on :$1"
unset XSCREENSAVER_WINDOW
hack_desktop_on_root
[ -x /usr/libexec/xscreensaver/xscreensaver-getimage ] || {
    echo "SKIP: the framework's image helper is not installed"
    exit 77
}
hack_test_window 24 1000 700 100 50

# The program's children (read without starting a process, so that a short helper is seen).
helpers() {
    local children=""
    { read -r children <"/proc/$PROGRAM_PID/task/$PROGRAM_PID/children"; } 2>/dev/null
    echo "$children"
}
# Helpers of this window still running, the program's or orphans.
helpers_left() { pgrep -f "xscreensaver-getimage.* $window " || true; }
map_state() { xwininfo -id "$window" | awk '/Map State:/ {print $3}'; }

# One run: the signal when the helper runs and (with "unmapped") has unmapped the window. Status
# 0 when the moment was caught and all was well after; 3 when the helper was done too soon.
signal_run() {
    vorel_e2e_run hack "${HACK_AS_USER[@]}" "$HACK" -window-id "$window" -verbose
    local deadline=$((SECONDS + 20))
    until [ -n "$(helpers)" ]; do
        [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "$1: the helper did not run"
        vorel_e2e_running || vorel_e2e_fail "$1: the program ended before its helper"
    done
    if [ "$1" = unmapped ]; then
        until [ "$(map_state)" = IsUnMapped ]; do
            if [ -z "$(helpers)" ]; then
                kill -TERM "$PROGRAM_PID"
                vorel_e2e_expect_end 10 0
                return 3
            fi
        done
    fi
    kill -TERM "$PROGRAM_PID"
    vorel_e2e_expect_end 10 0
    grep -qx "vorel-screensaver-hack: ended by SIGTERM" "$WORK/hack.err" ||
        vorel_e2e_fail "$1: no clean end by SIGTERM: $(cat "$WORK/hack.err")"
    [ "$(map_state)" = IsViewable ] || vorel_e2e_fail "$1: the window was left $(map_state)"
    [ -z "$(helpers_left)" ] || vorel_e2e_fail "$1: the helper outlived the program"
}

for moment in started unmapped; do
    caught=""
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        signal_run "$moment" && { caught=$attempt; break; }
    done
    [ -n "$caught" ] || vorel_e2e_fail "the helper never held the window unmapped long enough"
    echo "the signal $moment: caught in run $caught, window mapped, helper gone"
done
echo PASS
