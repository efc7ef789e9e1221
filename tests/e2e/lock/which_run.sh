#!/usr/bin/env bash
# "--which-run" tells whether the saver will lock and why, from the same query the saver asks at
# its start; each answer is then checked against what a real start does.
source "$(dirname "$0")/common.sh"
setup_screen

# expect_answer WANTED: what --which-run says, with and without a display.
expect_answer() {
    local said
    said=$("$VOREL_SAVER" --which-run) || vorel_e2e_fail "--which-run exited with $?"
    [ "$said" = "$1" ] || vorel_e2e_fail "--which-run said '$said', not '$1'"
    said=$(env -u DISPLAY "$VOREL_SAVER" --which-run /s)
    [ "$said" = "$1" ] || vorel_e2e_fail "--which-run /s without a display said '$said', not '$1'"
}

lock_switch true
expect_answer "saver (locks: user setting)"
start_saver
expect_held "the user's setting"
unlock

lock_switch none
expect_answer "saver (does not lock: lock-enabled not set by the user)"
start_saver
xdotool key Shift_L
vorel_e2e_expect_end 3

lock_switch false
expect_answer "saver (does not lock: lock-enabled is false in the user's setting)"

# The schema is not there at all.
GSETTINGS_SCHEMA_DIR="$VOREL_LOCK_FIXTURES/schemas/none" expect_answer \
    "saver (does not lock: the org.gnome.desktop.screensaver schema is not installed)"

mandatory_lock_setting true
expect_answer "saver (locks: administrator setting)"
mandatory_lock_setting false
expect_answer "saver (does not lock: administrator setting)"
lock_pass
