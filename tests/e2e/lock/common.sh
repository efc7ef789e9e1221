# Shared by the lock's end-to-end cases: the real program on its own Xvfb, PAM through
# pam_wrapper and pam_matrix with a password database in the test's folder, the desktop's lock
# switch in a GSettings keyfile. Each case is a script of its own: CASE.sh DISPLAY
# Expects VOREL_SAVER, VOREL_TOOLS, VOREL_E2E_LIB, VOREL_LOCK_FIXTURES and VOREL_PAM_PRELOAD.
set -uo pipefail
source "$VOREL_E2E_LIB"

DISPLAY_NUMBER=$1
RIGHT="Vr-right-7Qx"
WRONG="Vr-wrong-3Kp"
NEW="Vr-new-9Zt"
SAVER_TITLE="Vorel Screensaver"
WIDTH=1280
HEIGHT=800
# A point inside the prompt's left margin (the panel is 420 wide, centred): its background
# colour there is fixed, whatever the picture behind.
PANEL_X=$((WIDTH / 2 - 200))
PANEL_Y=$((HEIGHT / 2))
PANEL_RGB="30 34 40"
# A point of the picture far from the prompt, to see the aging go on.
AGING_X=120
AGING_Y=120

vorel_e2e_begin lock
vorel_e2e_private_home
PROBE="$VOREL_TOOLS/vorel-lock-probe"
PAM_SERVICES="$VOREL_LOCK_FIXTURES/pam"
export GSETTINGS_BACKEND=keyfile GSETTINGS_SCHEMA_DIR="$VOREL_LOCK_FIXTURES/schemas/full"
# The machine's own schemas stay out of it.
export XDG_DATA_DIRS="$WORK/empty" XDG_DATA_HOME="$WORK/empty"
export PAM_MATRIX_PASSWD="$WORK/passdb"
mkdir -p "$WORK/empty"
printf '%s:%s:vorel-screensaver\n' "$(id -un)" "$RIGHT" >"$PAM_MATRIX_PASSWD"
# What the programs under test start (a hanging PAM helper, a copied program) lives in $WORK.
vorel_e2e_at_exit 'pkill -f "$WORK/" 2>/dev/null'

# lock_switch true|false|none: the user's own value of lock-enabled.
lock_switch() {
    local file="$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
    mkdir -p "$(dirname "$file")"
    if [ "$1" = none ]; then
        rm -f "$file"
    else
        printf '[org/gnome/desktop/screensaver]\nlock-enabled=%s\n' "$1" >"$file"
    fi
}

# mandatory_lock_setting true|false: an administrator's value of lock-enabled, locked in the
# system's dconf database, as the only source of settings from now on.
mandatory_lock_setting() {
    local db="$WORK/dconf"
    rm -rf "$db"
    mkdir -p "$db/site.d/locks" "$WORK/runtime"
    chmod 700 "$WORK/runtime"
    printf '[org/gnome/desktop/screensaver]\nlock-enabled=%s\n' "$1" >"$db/site.d/00-lock"
    printf '/org/gnome/desktop/screensaver/lock-enabled\n' >"$db/site.d/locks/lock"
    dconf compile "$db/site" "$db/site.d" || vorel_e2e_fail "cannot compile the dconf database"
    printf 'user-db:user\nfile-db:%s\n' "$db/site" >"$db/profile"
    export GSETTINGS_BACKEND=dconf DCONF_PROFILE="$db/profile" XDG_RUNTIME_DIR="$WORK/runtime"
    [ "$(gsettings get org.gnome.desktop.screensaver lock-enabled)" = "$1" ] ||
        vorel_e2e_fail "the fixture does not make the value mandatory"
}

# setup_screen [SCREENS]: the sample desktop, and settings that darken the whole screen a
# little on every tick, slowly enough to watch for seconds.
setup_screen() {
    vorel_e2e_setup_screen "$DISPLAY_NUMBER" "${WIDTH}x${HEIGHT}" "${1:-1}"
    vorel_write_settings "$SETTINGS_FILE" 2 0.5 60 100
}

# run_program NAME ARGS...: the program under pam_wrapper in the background; its output goes
# to NAME.out and NAME.err, which the password check at the end reads.
run_program() {
    LD_PRELOAD="$VOREL_PAM_PRELOAD" PAM_WRAPPER=1 PAM_WRAPPER_SERVICE_DIR="$PAM_SERVICES" \
        vorel_e2e_run "$1" "$VOREL_SAVER" "${@:2}"
}

start_saver() {
    run_program "${1:-saver}"
    vorel_wait_window "$SAVER_TITLE" 15 || vorel_e2e_fail "the saver window did not appear"
    sleep 0.5
}

pixel_at() {
    vorel_screenshot "$WORK/shot.png"
    vorel_pixel "$1" "$2" "$WORK/shot.png"
}

prompt_shown() { [ "$(pixel_at "$PANEL_X" "$PANEL_Y")" = "$PANEL_RGB" ]; }

wait_prompt() {
    local i
    for i in $(seq 1 $(($1 * 10))); do
        prompt_shown && return 0
        sleep 0.1
    done
    return 1
}

wait_prompt_gone() {
    local i
    for i in $(seq 1 $(($1 * 10))); do
        prompt_shown || return 0
        sleep 0.1
    done
    return 1
}

# A key without text: it asks for the prompt and types nothing into it.
ask_for_prompt() {
    xdotool key Shift_L
    wait_prompt 15 || vorel_e2e_fail "no password prompt came up"
}

type_password() {
    xdotool type --delay 20 "$1"
    xdotool key Return
}

expect_aging() {
    local before after
    before=$(pixel_at "$AGING_X" "$AGING_Y")
    sleep 1
    after=$(pixel_at "$AGING_X" "$AGING_Y")
    [ "$before" != "$after" ] || vorel_e2e_fail "the picture stopped aging ($1): $before"
}

# Old password, new password, new password again, then Close.
answer_change_dialog() {
    local answer
    for answer in "$1" "$2" "$2"; do
        sleep 0.4
        type_password "$answer"
    done
    sleep 0.5
    xdotool key Return
}

# open_change_dialog NAME [WINDOW]: "/a [WINDOW]" as NAME; CHANGE_DIALOG is its dialog.
open_change_dialog() {
    run_program "$1" "/a" ${2:+"$2"}
    vorel_wait_window "Change password" 10 || vorel_e2e_fail "no password-change dialog"
    CHANGE_DIALOG=$(xdotool search --onlyvisible --name '^Change password$' | head -n1)
}

# answer_change_dialog_and_end OLD NEW: PAM's questions answered in the dialog, which ends.
answer_change_dialog_and_end() {
    xdotool windowfocus --sync "$CHANGE_DIALOG"
    answer_change_dialog "$1" "$2"
    vorel_e2e_expect_end 5
}

desktop_window() { xdotool search --name '^vorel-e2e-desktop$' | head -n1; }

# Ends a case: no password typed in it may appear in anything the program wrote.
lock_pass() {
    local word f
    for f in "$WORK"/*.out "$WORK"/*.err; do
        [ -e "$f" ] || continue
        for word in "$RIGHT" "$WRONG" "$NEW"; do
            if grep -qF -- "$word" "$f"; then
                vorel_e2e_fail "a password was written to $(basename "$f")"
            fi
        done
    done
    echo PASS
}

# Unprotected: a key ends the saver at once, without a prompt.
expect_unprotected() {
    setup_screen
    start_saver
    xdotool key Shift_L
    vorel_e2e_expect_end 3
}

# --- Attacks on a running lock. After each, the lock must still hold: every screen covered by
# the saver, the keyboard refused to another client within half a second, and the saver running.

picture_pid() { pgrep -P "$PROGRAM_PID" -f -- --picture-process | head -n1; }

# wait_replaced PID: another picture process than PID runs (within 15 s).
wait_replaced() {
    local i now
    for i in $(seq 1 150); do
        now=$(picture_pid)
        [ -n "$now" ] && [ "$now" != "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

expect_held() {
    "$PROBE" grab-refused 500 >"$WORK/probe.log" 2>&1 ||
        vorel_e2e_fail "$1: the keyboard is free: $(cat "$WORK/probe.log")"
    local i
    for i in $(seq 1 20); do
        "$PROBE" covered >"$WORK/probe.log" 2>&1 && break
        sleep 0.1
    done
    "$PROBE" covered >"$WORK/probe.log" 2>&1 || vorel_e2e_fail "$1: not covered: $(cat "$WORK/probe.log")"
    vorel_e2e_running || vorel_e2e_fail "$1: the saver ended"
}

unlock() {
    ask_for_prompt
    type_password "$RIGHT"
    vorel_e2e_expect_end 5
    ! "$PROBE" keyboard-refused 200 >/dev/null 2>&1 || vorel_e2e_fail "the keyboard is still held after the end"
}

start_locked() {
    lock_switch true
    setup_screen "${1:-1}"
    start_saver
    expect_held "at the start"
}

# pam_fixture_copy: PAM_SERVICES becomes a copy of the fixture's services in $WORK, to change;
# PAM_MODULES is the system's module folder they use.
pam_fixture_copy() {
    PAM_SERVICES="$WORK/pam"
    cp -r "$VOREL_LOCK_FIXTURES/pam" "$PAM_SERVICES"
    PAM_MODULES=$(dirname "$(grep -o '/[^ ]*pam_faildelay.so' "$PAM_SERVICES/vorel-screensaver")")
}

# --- Typing as people type: physical keys by their XKB names (AC01 is the key right of Caps
# Lock), pressed through the X server, so that the keymap, the layout in force, dead keys and the
# Compose key mean what they mean on the desktop. What an ordinary text field makes of the same
# keys is the reference the lock must agree with.

# keys KEY|KEY+KEY...: pressed and released in turn.
keys() { "$VOREL_TOOLS/vorel-xtest-keys" "$@" || vorel_e2e_fail "cannot press keys $*"; }

typing_setup() {
    [ -x "$VOREL_TOOLS/vorel-xtest-keys" ] || { echo "SKIP: vorel-xtest-keys was not built (libxtst-dev)"; exit 77; }
    # The user's locale: its compose table is the one their desktop programs use.
    export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_IM_MODULE=compose XCOMPOSEFILE=/nonexistent
    setup_screen
}

# reference_reading KEY...: what a text field on the desktop shows after these keys (Enter ends
# the reading).
reference_reading() {
    local reader window i
    "$VOREL_TOOLS/vorel-type-reference" >"$WORK/reference.out" 2>"$WORK/reference.err" &
    reader=$!
    vorel_wait_window vorel-type-reference 10 || vorel_e2e_fail "the reference text field did not appear"
    window=$(xdotool search --onlyvisible --name '^vorel-type-reference$' | head -n1)
    xdotool windowfocus --sync "$window"
    keys "$@" RTRN
    for i in $(seq 1 100); do
        kill -0 "$reader" 2>/dev/null || break
        sleep 0.1
    done
    kill "$reader" 2>/dev/null && vorel_e2e_fail "the reference text field did not take Enter"
    wait "$reader" 2>/dev/null
    cat "$WORK/reference.out"
}

# expect_reading WANTED KEY...: the desktop reads WANTED from these keys; the test's own keys are
# checked before the lock is.
expect_reading() {
    local wanted=$1 read
    shift
    read=$(reference_reading "$@")
    [ "$read" = "$wanted" ] || vorel_e2e_fail "the desktop reads '$read' from keys $*, not '$wanted'"
}

# Shift alone: a key that opens the prompt and types nothing.
ask_for_prompt_by_keys() {
    keys LFSH
    wait_prompt 15 || vorel_e2e_fail "no password prompt came up"
}

# password_is TEXT: the account's password from now on.
password_is() { printf '%s:%s:vorel-screensaver\n' "$(id -un)" "$1" >"$PAM_MATRIX_PASSWD"; }

# unlock_with_keys KEY...: the prompt asked for, these keys and Enter typed into it; the saver
# must end.
unlock_with_keys() {
    ask_for_prompt_by_keys
    keys "$@" RTRN
    vorel_wait_exit "$PROGRAM_PID" 20 || vorel_e2e_fail "keys $* did not unlock the saver"
    vorel_e2e_expect_end 1
}

# --- Where the prompt is, found by its colours on a screenshot, as a user sees it.

# colour_box R,G,B: the smallest rectangle holding every pixel of exactly that colour on the
# screen now, as "X Y W H"; nothing when there is none.
colour_box() {
    local box
    vorel_screenshot "$WORK/shot.png"
    box=$(/usr/bin/convert "$WORK/shot.png" -fill black +opaque "rgb($1)" -fill white \
        -opaque "rgb($1)" -format '%@' info: 2>/dev/null)
    case $box in 0x0+*|"") return 0 ;; esac
    echo "$box" | sed 's/^\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\3 \4 \1 \2/'
}

# The panel's background and the field's.
panel_box() { colour_box "${PANEL_RGB// /,}"; }
field_box() { colour_box 244,244,244; }

# expect_panel_inside LEFT TOP RIGHT BOTTOM WHAT: within 10 s the panel lies whole in that
# rectangle of the screen.
expect_panel_inside() {
    local box x y w h i
    for i in $(seq 1 50); do
        box=$(panel_box)
        if [ -n "$box" ]; then
            read -r x y w h <<<"$box"
            [ "$w" -ge 200 ] && [ "$x" -ge "$1" ] && [ "$y" -ge "$2" ] &&
                [ $((x + w)) -le "$3" ] && [ $((y + h)) -le "$4" ] && return 0
        fi
        sleep 0.2
    done
    cp "$WORK/shot.png" "$WORK/misplaced.png"
    vorel_e2e_fail "$5: the panel is at '${box:-nowhere}' (x y w h), not inside $1,$2-$3,$4"
}
