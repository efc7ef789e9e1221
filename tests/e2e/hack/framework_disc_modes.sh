#!/usr/bin/env bash
# The disc modes under XScreenSaver, with the programs line the manual page gives and the settings
# from the settings file: the picture moves on, and no pixel moves the wrong way for its mode or
# past the maximum deviation; in Burning the middle of the screen (more than 300 px from every
# edge) never changes. The framework's -exit ends the program with it, and nothing of either
# is left running.
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800
width=1280 height=800
# Found on PATH, as the framework finds it in its own folder once installed.
export PATH=$WORK:$PATH
HACK_LINE="vorel-screensaver-hack --root"
# -verbose besides, to know when the picture is up: before it, the framework's window is black.
hack_framework_start -verbose

for run in "0 darken" "1 darken" "4 darken" "5 lighten" "6 both"; do
    set -- $run
    mode=$1 direction=$2
    echo "mode $mode ($direction)"
    vorel_write_settings "$XDG_CONFIG_HOME/vorel-screensaver/Vorel_Screensaver_Config.cfg" \
        "$mode" 7 20 20
    chown -R "$HACK_USER" "$XDG_CONFIG_HOME"
    : >"$WORK/xscreensaver.err"
    hack_command -activate >/dev/null || vorel_e2e_fail "xscreensaver-command -activate failed"
    hack_wait_count 1 20 || vorel_e2e_fail "mode $mode: the display program did not start"
    hack_wait_log "vorel-screensaver-hack: picture 1280x800 from the framework's screenshot" 20 ||
        vorel_e2e_fail "mode $mode: the picture is not the framework's screenshot"
    extra=()
    [ "$mode" = 1 ] && extra=(--unchanged 301 301 $((width - 602)) $((height - 602)))
    # Three pictures, each one the program has moved on to since the one before.
    cp "$WORK/desktop.png" "$WORK/before.png"
    for shot in 1 2 3; do
        deadline=$((SECONDS + 60))
        while :; do
            vorel_screenshot "$WORK/shot.png"
            status=0
            "$VOREL_TOOLS/vorel-pixel-check" "$WORK/before.png" "$WORK/shot.png" 0 >/dev/null ||
                status=$?
            [ "$status" -eq 1 ] && break
            [ "$SECONDS" -lt "$deadline" ] ||
                vorel_e2e_fail "mode $mode: the picture did not change (screenshot $shot)"
            sleep 0.1
        done
        cp "$WORK/shot.png" "$WORK/before.png"
        "$VOREL_TOOLS/vorel-pixel-check" --within "$direction" 20 "$WORK/desktop.png" \
            "$WORK/shot.png" "${extra[@]}" ||
            vorel_e2e_fail "mode $mode: a pixel left its allowed range (screenshot $shot)"
    done
    hack_command -deactivate >/dev/null || vorel_e2e_fail "xscreensaver-command -deactivate failed"
    hack_blanking_ended "-deactivate (mode $mode)"
done

: >"$WORK/xscreensaver.err"
hack_command -activate >/dev/null
hack_wait_log "vorel-screensaver-hack: picture 1280x800 from the framework's screenshot" 20 ||
    vorel_e2e_fail "the display program did not start for -exit"
# What is looked for below must be seen while it runs, or its absence would prove nothing.
running=$(hack_leftovers)
grep -q "vorel-screensaver-hack" <<<"$running" || vorel_e2e_fail "the running program is not seen: $running"
hack_command -exit >/dev/null || vorel_e2e_fail "xscreensaver-command -exit failed"
vorel_wait_exit "$HACK_FRAMEWORK_PID" 15 || vorel_e2e_fail "xscreensaver did not end on -exit"
hack_blanking_ended "xscreensaver -exit"
deadline=$((SECONDS + 10))
until [ -z "$(hack_leftovers)" ]; do
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "left running after -exit: $(hack_leftovers)"
    sleep 0.1
done
said=$(grep -a '^vorel-screensaver-hack:' "$WORK/xscreensaver.err" |
    grep -v -e ': picture ' -e ': ended by SIGTERM$')
[ -z "$said" ] || vorel_e2e_fail "the display program complained at -exit: $said"
echo PASS
