# Shared by the saver's end-to-end scripts. Expects VOREL_SAVER (the program), VOREL_TOOLS (the
# folder of vorel-sample-desktop and vorel-pixel-check) and VOREL_E2E_LIB in the environment.
set -uo pipefail
source "$VOREL_E2E_LIB"

SAVER_TITLE="Vorel Screensaver"
WORK=$(mktemp -d /tmp/vorel-e2e-saver.XXXXXX)
SAVER_PID=""
export XDG_CONFIG_HOME="$WORK/config" HOME="$WORK/home"
mkdir -p "$XDG_CONFIG_HOME" "$HOME"

saver_cleanup() {
    if [ -n "$SAVER_PID" ]; then
        kill "$SAVER_PID" 2>/dev/null
        wait "$SAVER_PID" 2>/dev/null
    fi
    vorel_e2e_stop_xvfb
    rm -rf "$WORK"
}
trap saver_cleanup EXIT

# Starts Xvfb with a sample desktop of that size; $WORK/desktop.png is what is on the screen.
saver_setup_screen() {
    local display=$1 size=$2
    vorel_e2e_start_xvfb "$display" "$size" || vorel_e2e_fail "no X server on :$display"
    "$VOREL_TOOLS/vorel-sample-desktop" "${size%x*}" "${size#*x}" "$WORK/sample.png" ||
        vorel_e2e_fail "cannot draw the sample desktop"
    vorel_e2e_show_desktop "$WORK/sample.png" || vorel_e2e_fail "cannot show the sample desktop"
    # The reference is the screen itself: the saver photographs the screen, not the file.
    vorel_e2e_screenshot "$WORK/desktop.png"
    "$VOREL_TOOLS/vorel-pixel-check" "$WORK/sample.png" "$WORK/desktop.png" 0 >/dev/null ||
        vorel_e2e_fail "the sample desktop is not shown exactly"
}

# saver_start [ARGS...]: runs the saver in the background, stderr to $WORK/stderr; waits for
# its window.
saver_start() {
    "$VOREL_SAVER" "$@" 2>"$WORK/stderr" &
    SAVER_PID=$!
    vorel_e2e_wait_window "$SAVER_TITLE" 15 || {
        cat "$WORK/stderr" >&2
        vorel_e2e_fail "the saver window did not appear"
    }
}

saver_running() { [ -n "$SAVER_PID" ] && kill -0 "$SAVER_PID" 2>/dev/null; }

# saver_expect_end SECONDS: the saver ends within SECONDS with status 0 and its window is gone.
saver_expect_end() {
    vorel_e2e_expect_exit "$SAVER_PID" "$1" 0 "$WORK/stderr"
    SAVER_PID=""
    ! vorel_e2e_window_visible "$SAVER_TITLE" || vorel_e2e_fail "the saver window is still there"
}

saver_end_with_key() {
    xdotool key Escape
    saver_expect_end 5
}

# saver_cover_start: maps a 300x200 window at (100, 100) over the saver and waits for it;
# saver_cover_stop takes it away again.
saver_cover_start() {
    "$VOREL_E2E_CONVERT" -size 300x200 xc:'#ff00ff' "$WORK/intruder.png"
    "$VOREL_E2E_DISPLAY_TOOL" -title intruder -geometry +100+100 -borderwidth 0 \
        "$WORK/intruder.png" &
    SAVER_COVER_PID=$!
    vorel_e2e_wait_window intruder 10 || vorel_e2e_fail "the covering window did not appear"
}

saver_cover_stop() {
    kill "$SAVER_COVER_PID"
    wait "$SAVER_COVER_PID" 2>/dev/null
}
