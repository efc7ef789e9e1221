#!/usr/bin/env bash
# End-to-end tests of password protection: the real program on its own Xvfb, PAM through
# pam_wrapper and pam_matrix with a password database in the test's folder, the desktop's lock
# switch in a GSettings keyfile. Usage: lock_e2e.sh CASE DISPLAY
# Expects VOREL_SAVER, VOREL_TOOLS, VOREL_E2E_LIB, VOREL_LOCK_FIXTURES and VOREL_PAM_PRELOAD.
set -uo pipefail
source "$VOREL_E2E_LIB"

CASE=$1
DISPLAY_NUMBER=$2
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

WORK=$(mktemp -d /tmp/vorel-e2e-lock.XXXXXX)
PROBE="$VOREL_TOOLS/vorel-lock-probe"
PAM_SERVICES="$VOREL_LOCK_FIXTURES/pam"
SAVER_PID=""
HOLDER_PID=""
export XDG_CONFIG_HOME="$WORK/config" HOME="$WORK/home"
export GSETTINGS_BACKEND=keyfile GSETTINGS_SCHEMA_DIR="$VOREL_LOCK_FIXTURES/schemas/full"
# The machine's own schemas stay out of it.
export XDG_DATA_DIRS="$WORK/empty" XDG_DATA_HOME="$WORK/empty"
export PAM_MATRIX_PASSWD="$WORK/passdb"
mkdir -p "$XDG_CONFIG_HOME" "$HOME" "$WORK/empty"
printf '%s:%s:vorel-screensaver\n' "$(id -un)" "$RIGHT" >"$PAM_MATRIX_PASSWD"

cleanup() {
    [ -n "$SAVER_PID" ] && { kill "$SAVER_PID" 2>/dev/null; wait "$SAVER_PID" 2>/dev/null; }
    pkill -f "$WORK/" 2>/dev/null
    [ -n "$HOLDER_PID" ] && { kill "$HOLDER_PID" 2>/dev/null; wait "$HOLDER_PID" 2>/dev/null; }
    vorel_e2e_stop_xvfb
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    for f in "$WORK"/*.out "$WORK"/*.err; do
        [ -s "$f" ] && { echo "--- $(basename "$f")"; cat "$f"; } >&2
    done
    vorel_e2e_fail "$@"
}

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

setup_screen() {
    vorel_e2e_start_xvfb "$DISPLAY_NUMBER" "${WIDTH}x${HEIGHT}" "${1:-1}" || fail "no X server"
    "$VOREL_TOOLS/vorel-sample-desktop" "$WIDTH" "$HEIGHT" "$WORK/sample.png" ||
        fail "cannot draw the sample desktop"
    vorel_e2e_show_desktop "$WORK/sample.png" || fail "cannot show the sample desktop"
    # Darken the whole screen a little on every tick, slowly enough to watch for seconds.
    vorel_e2e_write_settings "$XDG_CONFIG_HOME" 2 0.5 60 100
}

# run_program NAME ARGS...: the program under pam_wrapper in the background; its output goes
# to NAME.out and NAME.err, which the password check at the end reads.
run_program() {
    local name=$1
    shift
    LD_PRELOAD="$VOREL_PAM_PRELOAD" PAM_WRAPPER=1 \
        PAM_WRAPPER_SERVICE_DIR="$PAM_SERVICES" \
        "$VOREL_SAVER" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
    SAVER_PID=$!
}

start_saver() {
    run_program "${1:-saver}"
    vorel_e2e_wait_window "$SAVER_TITLE" 15 || fail "the saver window did not appear"
    sleep 0.5
}

running() { [ -n "$SAVER_PID" ] && kill -0 "$SAVER_PID" 2>/dev/null; }

expect_end() {
    vorel_e2e_expect_exit "$SAVER_PID" "$1" "${2:-0}" "$WORK"/*.out "$WORK"/*.err
    SAVER_PID=""
}

pixel_at() {
    vorel_e2e_screenshot "$WORK/shot.png"
    vorel_e2e_pixel "$1" "$2" "$WORK/shot.png"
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
    wait_prompt 5 || fail "no password prompt came up"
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
    [ "$before" != "$after" ] || fail "the picture stopped aging ($1): $before"
}

# No password typed in this test may appear in anything the program wrote.
expect_no_password_in_output() {
    local word f
    for f in "$WORK"/*.out "$WORK"/*.err; do
        [ -e "$f" ] || continue
        for word in "$RIGHT" "$WRONG" "$NEW"; do
            if grep -qF -- "$word" "$f"; then
                fail "a password was written to $(basename "$f")"
            fi
        done
    done
}

# Unprotected: a key ends the saver at once, without a prompt.
case_unprotected() {
    setup_screen
    start_saver
    xdotool key Shift_L
    expect_end 3
}

case_off_no_value() { lock_switch none; case_unprotected; }
case_off_false() { lock_switch false; case_unprotected; }
case_missing_schema() {
    lock_switch true
    export GSETTINGS_SCHEMA_DIR="$VOREL_LOCK_FIXTURES/schemas/none"
    case_unprotected
    grep -q "Settings schema" "$WORK/saver.err" && fail "GSettings complained about the schema"
    return 0
}

case_wrong_then_right() {
    lock_switch true
    setup_screen
    start_saver
    ask_for_prompt
    type_password "$WRONG"
    sleep 0.5
    running || fail "a wrong password ended the saver"
    # The fixture's PAM service asks for a fail delay of 3 s: the refusal stays up meanwhile
    # and the picture goes on aging.
    prompt_shown || fail "the refusal is not shown"
    expect_aging "during the fail delay"
    wait_prompt_gone 8 || fail "the refused prompt did not close"
    running || fail "the saver ended after a refusal"
    expect_aging "after a refusal"
    ask_for_prompt
    type_password "$RIGHT"
    expect_end 5
    ! vorel_e2e_window_visible "$SAVER_TITLE" || fail "the saver window is still there"
}

case_esc_and_timeout() {
    lock_switch true
    setup_screen
    export VOREL_LOCK_PROMPT_TIMEOUT_MS=1500
    start_saver
    ask_for_prompt
    xdotool type --delay 20 "$RIGHT"
    xdotool key Escape
    wait_prompt_gone 3 || fail "Esc did not close the prompt"
    sleep 0.3
    running || fail "Esc in the prompt ended the saver"
    ask_for_prompt
    sleep 2.5
    prompt_shown && fail "the prompt did not close after its idle timeout"
    running || fail "the idle timeout ended the saver"
    expect_aging "after the timeout"
    ask_for_prompt
    type_password "$RIGHT"
    expect_end 5
}

case_grab_busy() {
    lock_switch true
    setup_screen
    "$VOREL_TOOLS/vorel-hold-grab" --pointer >"$WORK/holder.log" &
    HOLDER_PID=$!
    local i
    for i in $(seq 1 100); do grep -q held "$WORK/holder.log" && break; sleep 0.05; done
    grep -q held "$WORK/holder.log" || fail "the other client could not take the grabs"
    run_program saver
    vorel_e2e_wait_exit "$SAVER_PID" 10 || fail "the protected saver without grabs kept running"
    wait "$SAVER_PID"
    local status=$?
    SAVER_PID=""
    [ "$status" -ne 0 ] || fail "the protected saver without grabs exited with 0"
    grep -qi "password protection is on" "$WORK/saver.err" || fail "no reason given on stderr"
    vorel_e2e_window_visible "$SAVER_TITLE" && fail "a lock without grabs was shown"
    return 0
}

# "/a WINDOW": PAM's questions in a dialog transient for that window; then "/a" alone.
case_change_password() {
    setup_screen
    local parent dialog
    parent=$(xdotool search --name '^vorel-e2e-desktop$' | head -n1)
    [ -n "$parent" ] || fail "no parent window"
    run_program change "/a" "$parent"
    vorel_e2e_wait_window "Change password" 10 || fail "no password-change dialog"
    dialog=$(xdotool search --onlyvisible --name '^Change password$' | head -n1)
    sleep 0.3
    xprop -id "$dialog" WM_TRANSIENT_FOR >"$WORK/transient.log"
    grep -qi "$(printf '0x%x' "$parent")\$" "$WORK/transient.log" ||
        fail "the dialog is not transient for $parent: $(cat "$WORK/transient.log")"
    xdotool windowfocus --sync "$dialog"
    answer_change_dialog "$RIGHT" "$NEW"
    expect_end 5
    grep -qxF "$(id -un):$NEW:vorel-screensaver" "$PAM_MATRIX_PASSWD" ||
        fail "the password database was not changed"

    run_program change-alone "/a"
    vorel_e2e_wait_window "Change password" 10 || fail "no dialog for /a without a window"
    dialog=$(xdotool search --onlyvisible --name '^Change password$' | head -n1)
    xdotool windowfocus --sync "$dialog"
    answer_change_dialog "$NEW" "$RIGHT"
    expect_end 5
    grep -qxF "$(id -un):$RIGHT:vorel-screensaver" "$PAM_MATRIX_PASSWD" ||
        fail "the password database was not changed back"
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

# Every path at once, with all of Qt's logging switched on: no password is ever printed.
case_password_never_printed() {
    export QT_LOGGING_RULES="*.debug=true" VOREL_LOCK_PROMPT_TIMEOUT_MS=1500
    lock_switch true
    setup_screen
    start_saver saver
    ask_for_prompt
    xdotool type --delay 20 "$WRONG"
    xdotool key Escape
    wait_prompt_gone 3 || fail "Esc did not close the prompt"
    ask_for_prompt
    xdotool type --delay 20 "$RIGHT"
    sleep 2.5  # the idle timeout takes the half-typed password away
    ask_for_prompt
    type_password "$WRONG"
    wait_prompt_gone 8 || fail "the refused prompt did not close"
    ask_for_prompt
    type_password "$RIGHT"
    expect_end 5
    local parent
    parent=$(xdotool search --name '^vorel-e2e-desktop$' | head -n1)
    run_program change "/a" "$parent"
    vorel_e2e_wait_window "Change password" 10 || fail "no password-change dialog"
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Change password$' | head -n1)"
    answer_change_dialog "$RIGHT" "$NEW"
    expect_end 5
    [ -s "$WORK/saver.err" ] || fail "Qt's logging did not reach the output: the check would be empty"
}

# --- Attacks on a running lock. After each, the lock must still hold: every screen covered by
# the saver, the keyboard refused to another client within half a second, and the saver running.

picture_pid() { pgrep -P "$SAVER_PID" -f -- --picture-process | head -n1; }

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
        fail "$1: the keyboard is free: $(cat "$WORK/probe.log")"
    local i
    for i in $(seq 1 20); do
        "$PROBE" covered >"$WORK/probe.log" 2>&1 && break
        sleep 0.1
    done
    "$PROBE" covered >"$WORK/probe.log" 2>&1 || fail "$1: not covered: $(cat "$WORK/probe.log")"
    running || fail "$1: the saver ended"
}

unlock() {
    ask_for_prompt
    type_password "$RIGHT"
    expect_end 5
    ! "$PROBE" grab-refused 200 >/dev/null 2>&1 || fail "the keyboard is still held after the end"
}

start_locked() {
    lock_switch true
    setup_screen "${1:-1}"
    start_saver
    expect_held "at the start"
}

# Protection is decided at the start: rewriting or spoiling the setting while locked opens nothing.
case_setting_changed() {
    start_locked
    lock_switch false
    ask_for_prompt
    xdotool key Escape
    wait_prompt_gone 3 || fail "Esc did not close the prompt"
    printf '\x01\x02 not a keyfile [[[\n' >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
    expect_held "after the setting was spoilt"
    unlock
}

# The administrator's mandatory value counts, whatever the user's own settings say.
case_mandatory_setting() {
    lock_switch false
    local db="$WORK/dconf"
    mkdir -p "$db/site.d/locks" "$WORK/runtime"
    chmod 700 "$WORK/runtime"
    printf '[org/gnome/desktop/screensaver]\nlock-enabled=true\n' >"$db/site.d/00-lock"
    printf '/org/gnome/desktop/screensaver/lock-enabled\n' >"$db/site.d/locks/lock"
    dconf compile "$db/site" "$db/site.d" || fail "cannot compile the dconf database"
    printf 'user-db:user\nfile-db:%s\n' "$db/site" >"$db/profile"
    export GSETTINGS_BACKEND=dconf DCONF_PROFILE="$db/profile" XDG_RUNTIME_DIR="$WORK/runtime"
    [ "$(gsettings get org.gnome.desktop.screensaver lock-enabled)" = true ] ||
        fail "the fixture does not make the value mandatory"
    setup_screen
    start_saver
    expect_held "mandatory lock"
    unlock
}

# The picture process crashes or is killed: its screen, the grabs and the prompt come back.
case_picture_killed() {
    start_locked
    ask_for_prompt
    local pid sig
    for sig in SEGV KILL ABRT; do
        pid=$(picture_pid)
        [ -n "$pid" ] || fail "no picture process to kill"
        kill -s "$sig" "$pid"
        expect_held "picture process killed with SIG$sig"
        # A crash report (under the sanitizers) can keep the old one a while before it ends.
        wait_replaced "$pid" || fail "the picture process was not replaced after SIG$sig"
        wait_prompt 10 || fail "the prompt did not come back after SIG$sig"
    done
    expect_aging "after the picture process was replaced"
    # One that stops answering (stopped here) is replaced too, after its silence gives it away.
    pid=$(picture_pid)
    kill -s STOP "$pid"
    expect_held "picture process stopped"
    wait_replaced "$pid" || fail "a picture process that stopped answering was kept"
    expect_held "picture process replaced after its silence"
    wait_prompt 10 || fail "the prompt did not come back after the silence"
    type_password "$RIGHT"
    expect_end 5
}

# Signals a session, a terminal or a stray script may send do not end a lock; SIGTERM ends it
# cleanly, with the input given back.
case_guard_signals() {
    start_locked
    local sig
    for sig in HUP INT QUIT PIPE USR1 USR2 ALRM; do
        kill -s "$sig" "$SAVER_PID"
        expect_held "SIG$sig to the guard"
    done
    unlock
    start_saver saver-term
    kill -s TERM "$SAVER_PID"
    expect_end 3 143
    ! vorel_e2e_window_visible "$SAVER_TITLE" || fail "SIGTERM left the cover up"
    "$PROBE" grab-refused 200 >/dev/null 2>&1 && fail "SIGTERM left the keyboard grabbed"
    return 0
}

# Another client unmaps, lowers, reparents, destroys the cover or kills its connection.
case_cover_attacked() {
    start_locked
    local attack
    for attack in unmap lower reparent destroy kill; do
        "$PROBE" "$attack" >"$WORK/probe.log" 2>&1 || fail "$attack: $(cat "$WORK/probe.log")"
        expect_held "$attack"
    done
    unlock
}

# Keys sent with XSendEvent are not the user's: the right password typed that way opens nothing,
# and not even the prompt comes up.
case_synthetic_keys() {
    start_locked
    "$PROBE" send-keys "$RIGHT" >"$WORK/probe.log" 2>&1 || fail "cannot send: $(cat "$WORK/probe.log")"
    sleep 1
    expect_held "synthetic password"
    prompt_shown && fail "synthetic keys opened the prompt"
    # Nor are forged reports of the server: the picture process is not replaced for one.
    local pid
    pid=$(picture_pid)
    "$PROBE" send-destroyed >"$WORK/probe.log" 2>&1 || fail "cannot send: $(cat "$WORK/probe.log")"
    sleep 0.5
    expect_held "forged DestroyNotify"
    [ "$(picture_pid)" = "$pid" ] || fail "a forged DestroyNotify replaced the picture process"
    ask_for_prompt
    "$PROBE" send-keys "$RIGHT" >/dev/null 2>&1
    sleep 1
    expect_held "synthetic password into the prompt"
    type_password "$RIGHT"
    expect_end 5
}

# With grab:break_actions the server's own keys take every grab away (Ctrl+Alt+KP_Divide) or
# kill the clients that hold them (Ctrl+Alt+KP_Multiply): both are taken back at once.
case_break_grab() {
    setup_screen
    setxkbmap -option grab:break_actions || fail "cannot set the keymap option"
    lock_switch true
    start_saver
    expect_held "at the start"
    xdotool key ctrl+alt+KP_Divide
    expect_held "XF86Ungrab"
    xdotool key ctrl+alt+KP_Multiply
    expect_held "XF86ClearGrab"
    unlock
}

# An account that PAM's account stage refuses stays locked, with PAM's words on the prompt.
case_account_refused() {
    PAM_SERVICES="$WORK/pam"
    cp -r "$VOREL_LOCK_FIXTURES/pam" "$PAM_SERVICES"
    sed -i 's|^account .*|account required '"$(dirname "$(grep -o '/[^ ]*pam_faildelay.so' "$PAM_SERVICES/vorel-screensaver")")"'/pam_deny.so|' \
        "$PAM_SERVICES/vorel-screensaver"
    grep -q '^account required .*pam_deny.so' "$PAM_SERVICES/vorel-screensaver" || fail "fixture"
    start_locked
    ask_for_prompt
    type_password "$RIGHT"
    sleep 1
    expect_held "right password, refused account"
    prompt_shown || fail "the refusal is not shown"
    kill -s TERM "$SAVER_PID"
    expect_end 3 143
}

# A PAM module that never answers: the check is given up, and the prompt is offered again.
case_pam_hangs() {
    PAM_SERVICES="$WORK/pam"
    cp -r "$VOREL_LOCK_FIXTURES/pam" "$PAM_SERVICES"
    local modules
    modules=$(dirname "$(grep -o '/[^ ]*pam_faildelay.so' "$PAM_SERVICES/vorel-screensaver")")
    # Hangs on the first check only, so that the next one can succeed.
    printf '#!/bin/sh\n[ -e %s ] && exit 0\ntouch %s\nexec sleep 120\n' \
        "$WORK/hung-once" "$WORK/hung-once" >"$WORK/hang-once.sh"
    chmod +x "$WORK/hang-once.sh"
    sed -i "1i auth requisite $modules/pam_exec.so quiet $WORK/hang-once.sh" \
        "$PAM_SERVICES/vorel-screensaver"
    export VOREL_LOCK_CHECK_TIMEOUT_MS=3000
    start_locked
    ask_for_prompt
    type_password "$RIGHT"
    sleep 1
    [ -e "$WORK/hung-once" ] || fail "the hanging module was not reached"
    running || fail "the saver ended while the check hung"
    local i
    for i in $(seq 1 80); do
        grep -q "abandoned" "$WORK/saver.err" && break
        sleep 0.1
    done
    grep -q "abandoned" "$WORK/saver.err" || fail "the hanging check was not given up"
    expect_held "hanging check given up"
    wait_prompt 10 || fail "the prompt was not offered again"
    type_password "$RIGHT"
    expect_end 5
}

# Every X screen is covered, and a screen that grows while locked is covered whole.
case_two_screens_and_randr() {
    lock_switch true
    setup_screen 2
    # Xvfb cannot grow past the size it started with: it starts big and shrinks before the lock.
    xrandr --output screen --off --fb 1024x640 >"$WORK/xrandr.log" 2>&1 || fail "xrandr: $(cat "$WORK/xrandr.log")"
    start_saver
    expect_held "two screens"
    xrandr --fb "${WIDTH}x${HEIGHT}" >"$WORK/xrandr.log" 2>&1 || fail "xrandr: $(cat "$WORK/xrandr.log")"
    expect_held "root grown with RandR"
    unlock
}

# Without the program that asks for the password a protected saver does not start, as nobody
# could open it again; an unprotected one covers the screen and ends on a key all the same.
case_picture_program_missing() {
    mkdir -p "$WORK/bin"
    cp "$VOREL_SAVER" "$WORK/bin/vorel-screensaver"
    VOREL_SAVER="$WORK/bin/vorel-screensaver"
    lock_switch true
    setup_screen
    run_program missing
    expect_end 5 1
    grep -q "cannot find the program that asks for the password" "$WORK/missing.err" ||
        fail "no reason given: $(cat "$WORK/missing.err")"
    vorel_e2e_window_visible "$SAVER_TITLE" && fail "a lock nobody can open was shown"
    lock_switch false
    start_saver
    "$PROBE" covered >"$WORK/probe.log" 2>&1 || fail "not covered: $(cat "$WORK/probe.log")"
    xdotool key Escape
    expect_end 5
}

"case_$CASE" || fail "case $CASE failed"
expect_no_password_in_output
echo PASS
