# Shared start for the settings-dialog scripts: source it after setting nothing.
#   $1 display number; VOREL_SAVER the program; VOREL_E2E_LIB the shared helpers.
set -u
# shellcheck source=../lib.sh
source "${VOREL_E2E_LIB:?VOREL_E2E_LIB must name tests/e2e/lib.sh}"
: "${VOREL_SAVER:?VOREL_SAVER must name the vorel-screensaver program}"

DIALOGS_APP_PID=""
DIALOGS_TMP=$(mktemp -d)
export XDG_CONFIG_HOME=$DIALOGS_TMP/config
DIALOGS_SETTINGS_FILE=$XDG_CONFIG_HOME/vorel-screensaver/Vorel_Screensaver_Config.cfg

dialogs_cleanup() {
    if [ -n "$DIALOGS_APP_PID" ]; then
        kill "$DIALOGS_APP_PID" 2>/dev/null
        wait "$DIALOGS_APP_PID" 2>/dev/null
    fi
    vorel_e2e_stop_xvfb
    rm -rf "$DIALOGS_TMP"
}
trap dialogs_cleanup EXIT

vorel_e2e_start_xvfb "$1" 1024x768 || vorel_e2e_fail "no X server on :$1"

# Starts "vorel-screensaver /c" and waits for its window, focused (there is no window manager).
# Keys are then sent through XTEST to the focused window, as a keyboard would.
dialogs_start_settings() {
    "$VOREL_SAVER" /c >"$DIALOGS_TMP/out.log" 2>&1 &
    DIALOGS_APP_PID=$!
    vorel_e2e_wait_window Settings 20 || vorel_e2e_fail "the Settings window did not appear"
    DIALOGS_WINDOW=$(xdotool search --onlyvisible --name '^Settings$' | head -n1)
    xdotool windowfocus --sync "$DIALOGS_WINDOW" || vorel_e2e_fail "cannot focus the window"
}

# Waits for the program to end and insists on exit status 0.
dialogs_expect_clean_exit() {
    vorel_e2e_wait_exit "$DIALOGS_APP_PID" 20 || vorel_e2e_fail "the program did not end"
    local status=0
    wait "$DIALOGS_APP_PID" || status=$?
    DIALOGS_APP_PID=""
    [ "$status" -eq 0 ] || vorel_e2e_fail "exit status $status; output: $(cat "$DIALOGS_TMP/out.log")"
}

# Fails unless the settings file holds exactly these bytes (printf format).
dialogs_expect_file() {
    local expected=$DIALOGS_TMP/expected
    # shellcheck disable=SC2059
    printf "$1" >"$expected"
    [ -f "$DIALOGS_SETTINGS_FILE" ] || vorel_e2e_fail "no settings file was written"
    cmp -s "$expected" "$DIALOGS_SETTINGS_FILE" ||
        vorel_e2e_fail "settings file: $(od -c "$DIALOGS_SETTINGS_FILE" | head -n5)"
}
