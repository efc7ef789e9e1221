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

vorel_e2e_begin wine
SCR_DIR="$WORK/windows"     # the saver's own folder: its settings file appears here
SCR="$SCR_DIR/Vorel_Screensaver.scr"
SETTINGS_FILE="$SCR_DIR/Vorel_Screensaver_Config.cfg"
mkdir -p "$SCR_DIR"
cp "$VOREL_SCR" "$SCR"
# The saver may outlive its wine starter; a fresh server for the next script is cheap.
vorel_e2e_at_exit 'wineserver -k 2>/dev/null'

# wine_start_on_display NUM [WxH]: Xvfb :NUM, then a fresh Wine server whose background
# processes (the desktop among them) belong to this display.
wine_start_on_display() {
    vorel_xvfb_start "$1" "${2:-1024x768}" || vorel_e2e_fail "no X server on :$1"
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    vorel_wine_start >/dev/null || vorel_e2e_fail "Wine could not start"
}

# wine_setup_screen NUM [WxH]: the same, with a sample desktop shown once Wine's desktop process
# has started; $WORK/desktop.png is what is on the screen.
wine_setup_screen() {
    wine_start_on_display "$1" "${2:-1024x768}"
    vorel_e2e_show_sample "${2:-1024x768}"
}

# wine_start ARGS...: runs the .scr in the background from its folder (output in
# $WORK/wine.out and .err).
wine_start() {
    local here=$PWD
    cd "$SCR_DIR" || vorel_e2e_fail "no folder $SCR_DIR"
    vorel_e2e_run wine wine "$SCR" "$@"
    cd "$here" || vorel_e2e_fail "no folder $here"
}

# The saver window: a screen-sized top-level X window named "Form1".
SAVER_TITLE="Form1"
wine_start_saver() {
    wine_start /s
    vorel_wait_window "$SAVER_TITLE" 20 || vorel_e2e_fail "the saver window did not appear"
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

# wine_private_prefix: the cases that change Wine's registry (the screen's resolution, the primary
# monitor) run in a prefix of their own, $WORK/prefix, made from the shared one: its files are
# hard links, except the registry files, which are copied, as Wine rewrites them in place (a link
# would carry every change into the shared prefix). Its server is started as vorel_wine_start
# starts the shared one, and WINEPREFIX names it from here on.
wine_private_prefix() {
    vorel_wine_start >/dev/null || vorel_e2e_fail "Wine could not start"
    local shared=$WINEPREFIX private=$WORK/prefix registry
    # Ended first: the server writes the registry out when it ends, so the copy is whole.
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    cp -al "$shared" "$private" || vorel_e2e_fail "cannot copy the Wine prefix"
    for registry in "$shared"/*.reg; do
        cp --remove-destination "$registry" "$private/" || vorel_e2e_fail "cannot copy $registry"
    done
    export VOREL_WINEPREFIX=$private
    vorel_wine_start >/dev/null || vorel_e2e_fail "Wine could not start in $private"
}

# wine_restart: the prefix's server and background processes anew, after a registry change that
# they read only when they start (the resolution).
wine_restart() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    vorel_wine_start >/dev/null || vorel_e2e_fail "Wine could not start again"
}

# wine_expect_screen DEVIATION SECONDS [WHAT]: polls screenshots until the whole screen is the
# desktop ($WORK/desktop.png) aged by DEVIATION percent (0: the photograph unchanged), for at most
# SECONDS; fails with what the last screenshot showed.
wine_expect_screen() {
    local deviation=$1 seconds=$2 what=${3:-the screen} deadline
    deadline=$((SECONDS + seconds))
    while :; do
        vorel_screenshot "$WORK/shot.png"
        "$VOREL_TOOLS/vorel-pixel-check" "$WORK/desktop.png" "$WORK/shot.png" "$deviation" \
            >"$WORK/pixel-check.log" 2>&1 && return 0
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.2
    done
    cat "$WORK/pixel-check.log" >&2
    vorel_e2e_fail "$what is not the desktop aged by $deviation % within $seconds s"
}

# wine_report: what Wine tells a program about the displays (vorel_display_report, beside the
# .scr), in $WORK/displays.txt and on the output.
wine_report() {
    local report
    report="$(dirname "$VOREL_SCR")/vorel_display_report.exe"
    [ -f "$report" ] || vorel_e2e_fail "no $report beside the Windows build"
    wine "$report" </dev/null | tr -d '\r' >"$WORK/displays.txt" ||
        vorel_e2e_fail "vorel_display_report failed"
    sed 's/^/  Wine reports: /' "$WORK/displays.txt"
}

# wine_expect_report LINE...: each line is in what Wine reported.
wine_expect_report() {
    local line
    for line in "$@"; do
        grep -qxF "$line" "$WORK/displays.txt" || vorel_e2e_fail "Wine does not report \"$line\""
    done
}

# wine_window_geometry NAME: "X Y W H" of the visible window of that name, as the X server has it.
wine_window_geometry() {
    local window
    window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$window" ] || return 1
    xdotool getwindowgeometry --shell "$window" | awk -F= '
        $1 == "X" { x = $2 } $1 == "Y" { y = $2 } $1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 }
        END { print x, y, w, h }'
}

# wine_keep_shot FILE NAME: a screenshot worth looking at after the run, kept in VOREL_E2E_SHOTS
# when that is set.
wine_keep_shot() {
    [ -n "${VOREL_E2E_SHOTS:-}" ] || return 0
    mkdir -p "$VOREL_E2E_SHOTS" && cp "$1" "$VOREL_E2E_SHOTS/$2"
}
