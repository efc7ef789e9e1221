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

saver_end_with_key() {
    xdotool key Escape
    saver_expect_end 5
}
