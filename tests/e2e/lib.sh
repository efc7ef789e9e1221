# Shared helpers for the end-to-end scripts (bash). Source it:  source tests/e2e/lib.sh
#
# The helpers work with and without "set -e" in the caller.
#
# Each script starts its own X server on a display number that no other test uses at the same
# time, and stops it at the end. The helpers keep their state in VOREL_E2E_* variables.
#
#   vorel_e2e_start_xvfb NUM [WxH] [N]  Xvfb :NUM with N screens (default 1) of WxH (default
#                                       1280x800, depth 24, -noreset); waits until it answers and
#                                       exports DISPLAY=:NUM
#   vorel_e2e_stop_xvfb                 stops what vorel_e2e_show_desktop and start_xvfb started
#   vorel_e2e_show_desktop PICTURE      shows PICTURE at 0,0 as the "desktop" and waits until the
#                                       screen holds it pixel for pixel
#   vorel_e2e_screenshot FILE           screenshot of the whole root window (PNG)
#   vorel_e2e_pixel X Y FILE            prints "R G B" of one pixel of a picture
#   vorel_e2e_write_settings DIR MODE SPEED MAXDEV INTERVAL
#                                       writes the settings file of the Linux build under
#                                       DIR/vorel-screensaver/ (DIR plays XDG_CONFIG_HOME)
#   vorel_e2e_wait_window NAME SECONDS  waits until a visible window of that name exists
#   vorel_e2e_window_visible NAME       succeeds when a visible window of that name exists
#   vorel_e2e_wait_exit PID SECONDS     waits for a child process to end; fails on timeout
#   vorel_e2e_fail MESSAGE...           prints "FAIL: ..." and exits 1
#
# The ImageMagick tools are called by their full path: /usr/local/bin may hold stand-ins.

VOREL_E2E_XVFB_PID=""
VOREL_E2E_DESKTOP_PID=""
VOREL_E2E_CONVERT=/usr/bin/convert
VOREL_E2E_IMPORT=/usr/bin/import
VOREL_E2E_DISPLAY_TOOL=/usr/bin/display

vorel_e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

vorel_e2e_start_xvfb() {
    local num=$1 size=${2:-1280x800} count=${3:-1} screens=() n
    if [ -e "/tmp/.X${num}-lock" ] && kill -0 "$(tr -d ' ' <"/tmp/.X${num}-lock")" 2>/dev/null; then
        echo "display :$num is already in use" >&2
        return 1
    fi
    for n in $(seq 0 $((count - 1))); do screens+=(-screen "$n" "${size}x24"); done
    Xvfb ":$num" "${screens[@]}" -nolisten tcp -noreset >/dev/null 2>&1 &
    VOREL_E2E_XVFB_PID=$!
    export DISPLAY=":$num"
    local i
    for i in $(seq 1 100); do
        if xdpyinfo >/dev/null 2>&1; then return 0; fi
        kill -0 "$VOREL_E2E_XVFB_PID" 2>/dev/null || break
        sleep 0.05
    done
    echo "Xvfb :$num did not start" >&2
    return 1
}

# Safe under "set -e": a killed child's status must not end the caller before Xvfb is stopped.
vorel_e2e_stop_xvfb() {
    if [ -n "$VOREL_E2E_DESKTOP_PID" ]; then
        kill "$VOREL_E2E_DESKTOP_PID" 2>/dev/null || true
        wait "$VOREL_E2E_DESKTOP_PID" 2>/dev/null || true
        VOREL_E2E_DESKTOP_PID=""
    fi
    if [ -n "$VOREL_E2E_XVFB_PID" ]; then
        kill "$VOREL_E2E_XVFB_PID" 2>/dev/null || true
        wait "$VOREL_E2E_XVFB_PID" 2>/dev/null || true
        VOREL_E2E_XVFB_PID=""
    fi
    return 0
}

vorel_e2e_window_visible() {
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

vorel_e2e_wait_window() {
    local name=$1 seconds=${2:-10} i
    for i in $(seq 1 $((seconds * 20))); do
        vorel_e2e_window_visible "$name" && return 0
        sleep 0.05
    done
    return 1
}

vorel_e2e_show_desktop() {
    local picture=$1 title="vorel-e2e-desktop"
    "$VOREL_E2E_DISPLAY_TOOL" -title "$title" -geometry +0+0 -borderwidth 0 "$picture" \
        >/dev/null 2>&1 &
    VOREL_E2E_DESKTOP_PID=$!
    vorel_e2e_wait_window "$title" 10 || { echo "the desktop picture did not appear" >&2; return 1; }
    # Mapped is not yet painted, and a large picture takes a while under load: wait until the
    # screen holds the picture exactly.
    local size shot i
    size=$(/usr/bin/identify -format '%wx%h' "$picture") || return 1
    shot=$(mktemp --suffix=.png)
    for i in $(seq 1 60); do
        "$VOREL_E2E_IMPORT" -window root -crop "${size}+0+0" +repage "$shot" 2>/dev/null || true
        if [ "$(/usr/bin/compare -metric AE "$picture" "$shot" null: 2>&1)" = 0 ]; then
            rm -f "$shot"
            return 0
        fi
        sleep 0.25
    done
    rm -f "$shot"
    echo "the screen does not show the desktop picture exactly" >&2
    return 1
}

vorel_e2e_screenshot() {
    "$VOREL_E2E_IMPORT" -window root "$1"
}

vorel_e2e_pixel() {
    "$VOREL_E2E_CONVERT" "$3" -crop "1x1+$1+$2" -depth 8 rgb:- | od -An -tu1 | awk '{print $1, $2, $3}'
}

vorel_e2e_write_settings() {
    local dir=$1/vorel-screensaver
    mkdir -p "$dir"
    awk -v m="$2" -v s="$3" -v d="$4" -v i="$5" 'BEGIN {
        n[1] = m; n[2] = int(s * 100 + 0.5); n[3] = int(d * 100 + 0.5); n[4] = i
        for (k = 1; k <= 4; k++) printf "%s%d \r\n", (n[k] >= 0 ? " " : ""), n[k]
    }' >"$dir/Vorel_Screensaver_Config.cfg"
}

vorel_e2e_wait_exit() {
    local pid=$1 seconds=${2:-10} i
    for i in $(seq 1 $((seconds * 100))); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.01
    done
    return 1
}

# vorel_e2e_expect_exit PID SECONDS STATUS [LOG...]: the background child PID ends within SECONDS
# with exit status STATUS; otherwise the non-empty LOG files are shown and the test fails.
vorel_e2e_expect_exit() {
    local pid=$1 seconds=$2 expected=$3 status=0 problem="" log
    shift 3
    if ! vorel_e2e_wait_exit "$pid" "$seconds"; then
        problem="the program did not end within $seconds s"
    else
        wait "$pid" || status=$?
        [ "$status" -eq "$expected" ] || problem="the program exited with $status, not $expected"
    fi
    [ -z "$problem" ] && return 0
    for log in "$@"; do
        [ -s "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; } >&2
    done
    vorel_e2e_fail "$problem"
}
