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
