# A virtual X screen with a picture on it, for the demo (scripts/demo.sh), the benchmarks and the
# end-to-end tests. Source it (bash); the functions work with and without "set -e" in the caller.
#
#   vorel_xvfb_start NUM [WxH] [N]      Xvfb :NUM with N screens (default 1) of WxH (default
#                                       1280x800, depth 24, -noreset); waits until it answers and
#                                       exports DISPLAY=:NUM
#   vorel_xvfb_stop                     stops what vorel_show_desktop and vorel_xvfb_start started
#   vorel_xvfb_free_display FIRST LAST  prints the highest display number from LAST down to FIRST
#                                       that no X server holds; fails when there is none
#   vorel_show_desktop PICTURE          shows PICTURE at 0,0 as the "desktop" and waits until the
#                                       screen holds it pixel for pixel
#   vorel_screenshot FILE               screenshot of the whole root window (PNG)
#   vorel_pixel X Y FILE                prints "R G B" of one pixel of a picture
#   vorel_window_visible NAME           succeeds when a visible window of that name exists
#   vorel_wait_window NAME SECONDS      waits until a visible window of that name exists
#   vorel_wait_exit PID SECONDS         waits for a child process to end; fails on timeout
#   vorel_write_settings FILE MODE SPEED MAXDEV INTERVAL
#                                       writes a settings file as both programs write it (speed
#                                       and maximum deviation in percent, interval in ms)
#
# The ImageMagick tools are called by their full path: /usr/local/bin may hold stand-ins.

VOREL_XVFB_PID=""
VOREL_DESKTOP_PID=""
VOREL_CONVERT=/usr/bin/convert
VOREL_IMPORT=/usr/bin/import
VOREL_DISPLAY_TOOL=/usr/bin/display

vorel_xvfb_start() {
    local num=$1 size=${2:-1280x800} count=${3:-1} screens=() n i
    if [ -e "/tmp/.X${num}-lock" ] && kill -0 "$(tr -d ' ' <"/tmp/.X${num}-lock")" 2>/dev/null; then
        echo "display :$num is already in use" >&2
        return 1
    fi
    for n in $(seq 0 $((count - 1))); do screens+=(-screen "$n" "${size}x24"); done
    Xvfb ":$num" "${screens[@]}" -nolisten tcp -noreset >/dev/null 2>&1 &
    VOREL_XVFB_PID=$!
    export DISPLAY=":$num"
    for i in $(seq 1 100); do
        if xdpyinfo >/dev/null 2>&1; then return 0; fi
        kill -0 "$VOREL_XVFB_PID" 2>/dev/null || break
        sleep 0.05
    done
    echo "Xvfb :$num did not start" >&2
    return 1
}

# Safe under "set -e": a killed child's status must not end the caller before Xvfb is stopped.
vorel_xvfb_stop() {
    local pid
    for pid in "$VOREL_DESKTOP_PID" "$VOREL_XVFB_PID"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    VOREL_DESKTOP_PID=""
    VOREL_XVFB_PID=""
    return 0
}

vorel_xvfb_free_display() {
    local n
    for n in $(seq "$2" -1 "$1"); do
        if [ ! -e "/tmp/.X$n-lock" ]; then
            echo "$n"
            return 0
        fi
    done
    return 1
}

vorel_window_visible() {
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

vorel_wait_window() {
    local name=$1 seconds=${2:-10} i
    for i in $(seq 1 $((seconds * 20))); do
        vorel_window_visible "$name" && return 0
        sleep 0.05
    done
    return 1
}

vorel_show_desktop() {
    local picture=$1 title="vorel-e2e-desktop"
    "$VOREL_DISPLAY_TOOL" -title "$title" -geometry +0+0 -borderwidth 0 "$picture" \
        >/dev/null 2>&1 &
    VOREL_DESKTOP_PID=$!
    vorel_wait_window "$title" 10 || { echo "the desktop picture did not appear" >&2; return 1; }
    # Mapped is not yet painted, and a large picture takes a while under load: wait until the
    # screen holds the picture exactly.
    local size shot i
    size=$(/usr/bin/identify -format '%wx%h' "$picture") || return 1
    shot=$(mktemp --suffix=.png)
    for i in $(seq 1 60); do
        "$VOREL_IMPORT" -window root -crop "${size}+0+0" +repage "$shot" 2>/dev/null || true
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

vorel_screenshot() {
    "$VOREL_IMPORT" -window root "$1"
}

vorel_pixel() {
    "$VOREL_CONVERT" "$3" -crop "1x1+$1+$2" -depth 8 rgb:- | od -An -tu1 | awk '{print $1, $2, $3}'
}

vorel_wait_exit() {
    local pid=$1 seconds=${2:-10} i
    for i in $(seq 1 $((seconds * 100))); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.01
    done
    return 1
}

# The file's own form: each number with a leading blank unless negative, then a blank and CR LF;
# the percentages are kept in hundredths.
vorel_write_settings() {
    mkdir -p "$(dirname "$1")"
    awk -v m="$2" -v s="$3" -v d="$4" -v i="$5" 'BEGIN {
        n[1] = m; n[2] = int(s * 100 + 0.5); n[3] = int(d * 100 + 0.5); n[4] = i
        for (k = 1; k <= 4; k++) printf "%s%d \r\n", (n[k] >= 0 ? " " : ""), n[k]
    }' >"$1"
}
