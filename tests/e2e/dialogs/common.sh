# Shared start of the settings-dialog scripts: Xvfb :$1 at 1024x768 with nothing on it, and a
# settings folder of the test's own. Expects VOREL_SAVER and VOREL_E2E_LIB.
set -uo pipefail
# shellcheck source=../lib.sh
source "${VOREL_E2E_LIB:?VOREL_E2E_LIB must name tests/e2e/lib.sh}"
: "${VOREL_SAVER:?VOREL_SAVER must name the vorel-screensaver program}"

vorel_e2e_begin dialogs
vorel_e2e_private_home
vorel_xvfb_start "$1" 1024x768 || vorel_e2e_fail "no X server on :$1"

# Starts "vorel-screensaver /c" and waits for its window, focused (there is no window manager).
# Keys are then sent through XTEST to the focused window, as a keyboard would.
dialogs_start_settings() {
    vorel_e2e_run settings "$VOREL_SAVER" /c
    vorel_wait_window Settings 20 || vorel_e2e_fail "the Settings window did not appear"
    DIALOGS_WINDOW=$(xdotool search --onlyvisible --name '^Settings$' | head -n1)
    xdotool windowfocus --sync "$DIALOGS_WINDOW" || vorel_e2e_fail "cannot focus the window"
}
