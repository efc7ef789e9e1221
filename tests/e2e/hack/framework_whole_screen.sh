#!/usr/bin/env bash
# XScreenSaver runs our display program when it blanks: the screen shows the desktop that was
# there, aged exactly as the whole-screen pass computes (darken, then lighten, after their
# maximum); the picture is the framework's own screenshot; -deactivate ends the program cleanly
# (by SIGTERM, nothing said but that) and the desktop is back untouched.
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800
hack_framework_start -mode 2 -speed 10 -max-deviation 20 -interval 50

for run in "2 -20" "3 20"; do
    set -- $run
    mode=$1 deviation=$2
    echo "mode $mode"
    hack_framework_programs -mode "$mode" -speed 10 -max-deviation 20 -interval 50
    : >"$WORK/xscreensaver.err"
    hack_command -activate >/dev/null || vorel_e2e_fail "xscreensaver-command -activate failed"
    hack_wait_count 1 20 || vorel_e2e_fail "mode $mode: the display program did not start"
    hack_wait_log "vorel-screensaver-hack: picture 1280x800 from the framework's screenshot, drawn from shared memory" 20 ||
        vorel_e2e_fail "mode $mode: the picture is not the framework's screenshot"
    # Speed 10 against a maximum of 20: from the second tick on, the picture stays as it is.
    hack_wait_aged "$deviation" 30 ||
        vorel_e2e_fail "mode $mode: the screen is not the desktop aged by $deviation %"
    hack_command -deactivate >/dev/null || vorel_e2e_fail "xscreensaver-command -deactivate failed"
    hack_blanking_ended "-deactivate (mode $mode)"
    hack_wait_log "vorel-screensaver-hack: ended by SIGTERM" 5 ||
        vorel_e2e_fail "mode $mode: the display program did not end by the framework's signal"
    said=$(grep -a '^vorel-screensaver-hack:' "$WORK/xscreensaver.err" |
        grep -v -e ': picture ' -e ': ended by SIGTERM$')
    [ -z "$said" ] || vorel_e2e_fail "mode $mode: the display program complained: $said"
    # Unblanked means the desktop is back as it was.
    deadline=$((SECONDS + 10))
    until vorel_screenshot "$WORK/after.png" &&
        "$VOREL_TOOLS/vorel-pixel-check" "$WORK/desktop.png" "$WORK/after.png" 0 >/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "mode $mode: the desktop did not come back"
        sleep 0.1
    done
done
echo PASS
