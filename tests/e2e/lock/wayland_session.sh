#!/usr/bin/env bash
# Never a false lock. Inside a Wayland session (headless sway with XWayland, two outputs, one at
# negative coordinates, a Wayland window holding the keyboard) the saver, started the way sway
# starts a key binding's or an autostart line's program, refuses at once with its own status and
# one line that says why, with locking on and off; the outputs still show the desktop and the
# Wayland window keeps the keyboard. In an X session a WAYLAND_DISPLAY left over, and one that a
# nested compositor really answers on, change nothing: the saver locks as ever.
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/../../../scripts/sway.sh"
for tool in sway grim wtype jq; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
vorel_e2e_at_exit vorel_sway_stop
REFUSED=5

# --- An X session with a stale WAYLAND_DISPLAY: nothing behind the name.
setup_screen
lock_switch true
mkdir -m 700 "$WORK/stale-runtime"
export WAYLAND_DISPLAY=wayland-7 XDG_RUNTIME_DIR=$WORK/stale-runtime
said=$("$VOREL_SAVER" --which-run)
[ "$said" = "saver (locks: user setting)" ] || vorel_e2e_fail "a stale WAYLAND_DISPLAY: --which-run said '$said'"
start_saver stale
expect_held "a stale WAYLAND_DISPLAY"
unlock

# --- The sway session. Everything in it runs as sway's user, who must reach the work folder.
chmod 755 "$WORK"
vorel_sway_user_run test -x "$VOREL_SAVER" || {
    echo "SKIP: $VOREL_SWAY_USER cannot run $VOREL_SAVER (a folder on its path is closed to it)"
    exit 77
}
vorel_sway_start "$WORK/sway" 2 \
    "xwayland enable" \
    "output HEADLESS-1 resolution 800x600 position 0 0 bg #336699 solid_color" \
    "output HEADLESS-2 resolution 640x480 position -640 0 bg #cc9933 solid_color" ||
    vorel_e2e_fail "sway did not start"

# --- An X session again, with a live WAYLAND_DISPLAY from a compositor nested in it: the X server
# is still the one that shows the screen, so the saver runs. (Unprotected: a key ends it.)
export WAYLAND_DISPLAY XDG_RUNTIME_DIR
vorel_sway_user_run test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || vorel_e2e_fail "no live socket"
lock_switch false
start_saver nested
xdotool key Shift_L
vorel_e2e_expect_end 5 0
unset WAYLAND_DISPLAY
vorel_xvfb_stop

# A Wayland window with the keyboard: the settings dialog, as a native Wayland client.
SETTINGS_HOME=$WORK/sway/wayland-window
mkdir -p "$SETTINGS_HOME"
chown "$VOREL_SWAY_USER" "$SETTINGS_HOME"
vorel_sway_msg exec "QT_QPA_PLATFORM=wayland XDG_CONFIG_HOME=$SETTINGS_HOME $VOREL_SAVER /c" >/dev/null
focused_pid() {
    vorel_sway_msg -t get_tree -r | jq -r '.. | objects | select(.focused == true) | .pid // empty'
}
deadline=$((SECONDS + 20))
until WINDOW_PID=$(focused_pid) && [ -n "$WINDOW_PID" ] && [ "$WINDOW_PID" != null ]; do
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "the Wayland window did not get the keyboard"
    sleep 0.1
done

# What sway gives the programs it starts, with the lock switch of the case added.
vorel_sway_child_env "$WORK/child.env" || vorel_e2e_fail "cannot read sway's environment"
grep -q '^DISPLAY=:' "$WORK/child.env" || vorel_e2e_fail "sway gives no XWayland display"
as_sway_child() {
    local settings=$WORK/sway/settings-$1
    shift
    mkdir -p "$settings/glib-2.0/settings"
    printf '[org/gnome/desktop/screensaver]\nlock-enabled=%s\n' "$lock" \
        >"$settings/glib-2.0/settings/keyfile"
    chown -R "$VOREL_SWAY_USER" "$settings"
    # shellcheck disable=SC2046
    vorel_sway_user_run env -i $(cat "$WORK/child.env") XDG_CONFIG_HOME="$settings" \
        GSETTINGS_BACKEND=keyfile GSETTINGS_SCHEMA_DIR="$GSETTINGS_SCHEMA_DIR" \
        XDG_DATA_DIRS="$WORK/empty" XDG_DATA_HOME="$WORK/empty" "$@"
}

# photograph NAME: each output as grim sees it, in $WORK/NAME-<output>.rgb.
photograph() {
    local output
    for output in HEADLESS-1 HEADLESS-2; do
        vorel_sway_as_user grim -t ppm -o "$output" - >"$WORK/$1-$output.ppm" ||
            vorel_e2e_fail "grim cannot photograph $output"
    done
}
photograph before

for lock in true false; do
    said=$(as_sway_child which "$VOREL_SAVER" --which-run)
    case $said in
        "saver (refuses: this is a Wayland session"*) ;;
        *) vorel_e2e_fail "locking $lock: --which-run said '$said'" ;;
    esac
    for switch in "" /s; do
        as_sway_child "run$lock" timeout 30 "$VOREL_SAVER" $switch \
            >"$WORK/run.out" 2>"$WORK/run.err" &
        pid=$!
        vorel_e2e_expect_exit "$pid" 10 "$REFUSED"
        [ "$(wc -l <"$WORK/run.err")" -eq 1 ] ||
            vorel_e2e_fail "locking $lock, '$switch': not one line on standard error"
        for words in "Wayland session" "neither see the desktop nor hold the keyboard" \
            "nothing was started" "own lock screen" "GNOME's and KDE's"; do
            grep -qF "$words" "$WORK/run.err" ||
                vorel_e2e_fail "locking $lock, '$switch': the message lacks '$words'"
        done
        answer=${said#saver (refuses: }
        [ "$(cat "$WORK/run.err")" = "vorel-screensaver: ${answer%)}" ] ||
            vorel_e2e_fail "--which-run and the run give different answers"
        photograph after
        for output in HEADLESS-1 HEADLESS-2; do
            cmp -s "$WORK/before-$output.ppm" "$WORK/after-$output.ppm" ||
                vorel_e2e_fail "locking $lock, '$switch': $output no longer shows the desktop"
        done
        [ "$(focused_pid)" = "$WINDOW_PID" ] ||
            vorel_e2e_fail "locking $lock, '$switch': the Wayland window lost the keyboard"
    done
done

# The keyboard still reaches the Wayland window: Esc closes the dialog.
vorel_sway_as_user wtype -s 200 -k Escape
vorel_wait_exit "$WINDOW_PID" 10 ||
    vorel_e2e_fail "a key typed after the runs did not reach the Wayland window"
lock_pass
