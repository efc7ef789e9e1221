#!/usr/bin/env bash
# The framework's window changes size with the screen (RandR): the program takes the picture again
# at the new size, cut from the framework's screenshot at the window's place, and ages that; back
# at the old size, the whole desktop again. A screenshot smaller than the grown window is not used.
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800
"$VOREL_CONVERT" "$WORK/desktop.png" -crop 1024x640+0+0 +repage "$WORK/desktop-small.png"
hack_framework_start -mode 3 -speed 10 -max-deviation 20 -interval 50
hack_command -activate >/dev/null || vorel_e2e_fail "xscreensaver-command -activate failed"
hack_wait_count 1 20 || vorel_e2e_fail "the display program did not start"
hack_wait_aged 20 30 || vorel_e2e_fail "the screen is not the desktop aged by 20 %"

xrandr --fb 1024x640 >/dev/null 2>&1
hack_wait_log "vorel-screensaver-hack: picture 1024x640 from the framework's screenshot, drawn from shared memory" 20 ||
    vorel_e2e_fail "the program did not take the picture again at 1024x640"
hack_wait_aged 20 30 "$WORK/desktop-small.png" ||
    vorel_e2e_fail "at 1024x640 the screen is not the desktop's part aged by 20 %"

xrandr --fb 1280x800 >/dev/null 2>&1
hack_wait_log "vorel-screensaver-hack: picture 1280x800 from the framework's screenshot, drawn from shared memory" 20 ||
    vorel_e2e_fail "the program did not take the picture again at 1280x800"
hack_wait_aged 20 30 || vorel_e2e_fail "back at 1280x800 the screen is not the aged desktop"
[ "$(hack_count)" -eq 1 ] || vorel_e2e_fail "$(hack_count) display programs run"

# Blanked at the small size, the framework's screenshot is small: grown, the window is larger than
# it, and the picture comes from the image helper (or the screen without one) instead.
hack_command -deactivate >/dev/null
hack_blanking_ended -deactivate
xrandr --fb 1024x640 >/dev/null 2>&1
: >"$WORK/xscreensaver.err"
hack_command -activate >/dev/null || vorel_e2e_fail "xscreensaver-command -activate failed"
hack_wait_log "vorel-screensaver-hack: picture 1024x640 from the framework's screenshot, drawn from shared memory" 20 ||
    vorel_e2e_fail "blanked at 1024x640, the picture is not the framework's screenshot"
xrandr --fb 1280x800 >/dev/null 2>&1
fallback="the screen"
[ -x /usr/libexec/xscreensaver/xscreensaver-getimage ] && fallback="the image helper"
hack_wait_log "vorel-screensaver-hack: picture 1280x800 from $fallback, " 30 ||
    vorel_e2e_fail "a screenshot smaller than the window was not replaced by $fallback"
[ "$(hack_count)" -eq 1 ] || vorel_e2e_fail "$(hack_count) display programs run after the fallback"
said=$(grep -a '^vorel-screensaver-hack:' "$WORK/xscreensaver.err" | grep -v ': picture ')
[ -z "$said" ] || vorel_e2e_fail "the display program complained: $said"
echo PASS
