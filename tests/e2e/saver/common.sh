# Shared by the saver's end-to-end scripts. Expects VOREL_SAVER (the program), VOREL_TOOLS (the
# folder of vorel-sample-desktop and vorel-pixel-check) and VOREL_E2E_LIB in the environment.
set -uo pipefail
source "$VOREL_E2E_LIB"

SAVER_TITLE="Vorel Screensaver"
vorel_e2e_begin saver
vorel_e2e_private_home

# saver_start [ARGS...]: runs the saver in the background (output in $WORK/saver.out and .err)
# and waits for its window.
saver_start() {
    vorel_e2e_run saver "$VOREL_SAVER" "$@"
    vorel_wait_window "$SAVER_TITLE" 15 || vorel_e2e_fail "the saver window did not appear"
}

# saver_expect_end SECONDS: the saver ends within SECONDS with status 0 and its window is gone.
saver_expect_end() {
    vorel_e2e_expect_end "$1"
    ! vorel_window_visible "$SAVER_TITLE" || vorel_e2e_fail "the saver window is still there"
}

# Under the sanitizers on a loaded machine the end (the processes' own leak checks) takes seconds.
saver_end_with_key() {
    xdotool key Escape
    saver_expect_end 10
}

# saver_cover_start: maps a 300x200 window at (100, 100) over the saver and waits for it;
# saver_cover_stop takes it away again.
saver_cover_start() {
    "$VOREL_CONVERT" -size 300x200 xc:'#ff00ff' "$WORK/intruder.png"
    "$VOREL_DISPLAY_TOOL" -title intruder -geometry +100+100 -borderwidth 0 \
        "$WORK/intruder.png" &
    SAVER_COVER_PID=$!
    vorel_wait_window intruder 10 || vorel_e2e_fail "the covering window did not appear"
}

saver_cover_stop() {
    kill "$SAVER_COVER_PID"
    wait "$SAVER_COVER_PID" 2>/dev/null
}

# saver_wait_picture SECONDS: the picture process's own window is up inside the guard's cover. The
# guard takes the pointer's place as the reference for moves when it starts that process; moves
# made before then would become the reference themselves.
saver_wait_picture() {
    local deadline=$((SECONDS + $1))
    until xdotool search --onlyvisible --class '^vorel-screensaver-ui$' >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# saver_wait_change BEFORE SECONDS: screenshots into $WORK/shot.png until one differs from the
# picture BEFORE; fails when none does within SECONDS. How soon the saver shows a change depends
# on the machine's load, so the tests wait for the change itself.
saver_wait_change() {
    local before=$1 deadline=$((SECONDS + $2)) status
    while :; do
        vorel_screenshot "$WORK/shot.png"
        status=0
        "$VOREL_TOOLS/vorel-pixel-check" "$before" "$WORK/shot.png" 0 >/dev/null || status=$?
        [ "$status" -eq 1 ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# saver_wait_aged DEVIATION SECONDS: screenshots into $WORK/shot.png until the screen is exactly
# the desktop aged by DEVIATION; fails when it is not within SECONDS.
saver_wait_aged() {
    local deadline=$((SECONDS + $2))
    while :; do
        vorel_screenshot "$WORK/shot.png"
        "$VOREL_TOOLS/vorel-pixel-check" "$WORK/desktop.png" "$WORK/shot.png" "$1" >/dev/null &&
            return 0
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
