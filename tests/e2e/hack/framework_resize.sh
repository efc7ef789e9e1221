#!/usr/bin/env bash
# The framework's window changes size with the screen (RandR): the program takes the picture again
# at the new size, cut from the framework's screenshot at the window's place, and ages that; back
# at the old size, the whole desktop again.
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800
"$VOREL_CONVERT" "$WORK/desktop.png" -crop 1024x640+0+0 +repage "$WORK/desktop-small.png"
hack_framework_start -mode 3 -speed 10 -max-deviation 20 -interval 50
hack_command -activate >/dev/null || vorel_e2e_fail "xscreensaver-command -activate failed"
hack_wait_count 1 20 || vorel_e2e_fail "the display program did not start"
hack_wait_aged 20 30 || vorel_e2e_fail "the screen is not the desktop aged by 20 %"

xrandr --fb 1024x640 >/dev/null 2>&1
hack_wait_log "vorel-screensaver-hack: picture 1024x640 from the framework's screenshot" 20 ||
    vorel_e2e_fail "the program did not take the picture again at 1024x640"
hack_wait_aged 20 30 "$WORK/desktop-small.png" ||
    vorel_e2e_fail "at 1024x640 the screen is not the desktop's part aged by 20 %"

xrandr --fb 1280x800 >/dev/null 2>&1
hack_wait_log "vorel-screensaver-hack: picture 1280x800 from the framework's screenshot" 20 ||
    vorel_e2e_fail "the program did not take the picture again at 1280x800"
hack_wait_aged 20 30 || vorel_e2e_fail "back at 1280x800 the screen is not the aged desktop"
[ "$(hack_count)" -eq 1 ] || vorel_e2e_fail "$(hack_count) display programs run"
echo PASS
