# Shared by the end-to-end scripts of the Windows build under Wine. Expects in the environment:
# VOREL_SCR (the .scr), VOREL_WIN_FIXTURES (folder of the password.cpl fixtures), VOREL_TOOLS
# (vorel-sample-desktop, vorel-pixel-check), VOREL_E2E_LIB and VOREL_WINE_SH.
# First argument of every script: its X display number.
set -uo pipefail

if [ ! -f "${VOREL_SCR:-}" ]; then
    echo "SKIP: no Windows build at ${VOREL_SCR:-<unset>} (cmake --preset windows && cmake --build --preset windows)"
    exit 77
fi
source "$VOREL_E2E_LIB"
source "$VOREL_WINE_SH"

WORK=$(mktemp -d /tmp/vorel-e2e-wine.XXXXXX)
SCR_DIR="$WORK/windows"     # the saver's own folder: its settings file appears here
SCR="$SCR_DIR/Vorel_Screensaver.scr"
SETTINGS_FILE="$SCR_DIR/Vorel_Screensaver_Config.cfg"
SCR_PID=""
mkdir -p "$SCR_DIR"
cp "$VOREL_SCR" "$SCR"

wine_cleanup() {
    if [ -n "$SCR_PID" ] && kill -0 "$SCR_PID" 2>/dev/null; then
        kill "$SCR_PID" 2>/dev/null
        wait "$SCR_PID" 2>/dev/null
    fi
    # The saver may outlive its wine starter; a fresh server for the next script is cheap.
    wineserver -k 2>/dev/null
    vorel_e2e_stop_xvfb
    [ -n "${VOREL_E2E_KEEP:-}" ] || rm -rf "$WORK"
}
trap wine_cleanup EXIT

# wine_start_on_display NUM [WxH]: Xvfb :NUM, then a fresh Wine server whose background
# processes (the desktop among them) belong to this display.
wine_start_on_display() {
    vorel_e2e_start_xvfb "$1" "${2:-1024x768}" || vorel_e2e_fail "no X server on :$1"
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    vorel_wine_start >/dev/null || vorel_e2e_fail "Wine could not start"
}

# Starts Xvfb with a sample desktop; $WORK/desktop.png is what is on the screen.
wine_setup_screen() {
    local display=$1 size=${2:-1024x768}
    wine_start_on_display "$display" "$size"
    "$VOREL_TOOLS/vorel-sample-desktop" "${size%x*}" "${size#*x}" "$WORK/sample.png" ||
        vorel_e2e_fail "cannot draw the sample desktop"
    vorel_e2e_show_desktop "$WORK/sample.png" || vorel_e2e_fail "cannot show the sample desktop"
    vorel_e2e_screenshot "$WORK/desktop.png"
    "$VOREL_TOOLS/vorel-pixel-check" "$WORK/sample.png" "$WORK/desktop.png" 0 >/dev/null ||
        vorel_e2e_fail "the sample desktop is not shown exactly"
}

# wine_write_settings MODE SPEED MAXDEV INTERVAL: the settings file beside the .scr, as the
# program writes it.
wine_write_settings() {
    awk -v m="$1" -v s="$2" -v d="$3" -v i="$4" 'BEGIN {
        n[1] = m; n[2] = int(s * 100 + 0.5); n[3] = int(d * 100 + 0.5); n[4] = i
        for (k = 1; k <= 4; k++) printf "%s%d \r\n", (n[k] >= 0 ? " " : ""), n[k]
    }' >"$SETTINGS_FILE"
}

# wine_start ARGS...: runs the .scr in the background from its folder.
wine_start() {
    (cd "$SCR_DIR" && exec wine "$SCR" "$@") >"$WORK/wine.log" 2>&1 &
    SCR_PID=$!
}

wine_running() { [ -n "$SCR_PID" ] && kill -0 "$SCR_PID" 2>/dev/null; }

# wine_expect_end SECONDS: the program ends within SECONDS with status 0.
wine_expect_end() {
    vorel_e2e_expect_exit "$SCR_PID" "$1" 0 "$WORK/wine.log"
    SCR_PID=""
}

# The saver window: a screen-sized top-level X window named "Form1".
SAVER_TITLE="Form1"
wine_start_saver() {
    wine_start /s
    vorel_e2e_wait_window "$SAVER_TITLE" 20 || {
        cat "$WORK/wine.log" >&2
        vorel_e2e_fail "the saver window did not appear"
    }
    # Mapped is not yet painted.
    sleep 0.5
}

wine_saver_window() { xdotool search --onlyvisible --name "^$SAVER_TITLE\$" 2>/dev/null | head -1; }

# Keys go to the window that has the X input focus.
wine_key() {
    local window
    window=$(wine_saver_window)
    [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key "$@"
}
