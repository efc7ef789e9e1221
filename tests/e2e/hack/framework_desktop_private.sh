#!/usr/bin/env bash
# With the framework's "Grab desktop images" off (grabDesktopImages: False), nothing of the
# desktop is shown: not the framework's screenshot, not the screen. The blanked screen shows what
# the framework's image helper gives instead, aged: its test pattern without chooseRandomImages,
# a picture from the user's image folder with it. The same holds for -root without the
# framework when the user's ~/.xscreensaver says so.
source "$(dirname "$0")/common.sh"
vorel_xvfb_start "$1" 1280x800 || vorel_e2e_fail "no X server on :$1"
# On the root itself, so that -root alone draws where it shows.
hack_desktop_on_root
[ -x /usr/libexec/xscreensaver/xscreensaver-getimage ] || {
    echo "SKIP: the framework's image helper is not installed"
    exit 77
}
pixels=$((1280 * 800))
# The desktop darkened as mode 2 darkens it, to within a step of rounding.
"$VOREL_CONVERT" "$WORK/desktop.png" -evaluate multiply 0.8 "$WORK/desktop-aged.png"

# nothing_of_the_desktop WHAT: the screen shows neither the desktop nor the desktop aged, in
# more than a tenth of its pixels.
nothing_of_the_desktop() {
    local reference differing
    vorel_screenshot "$WORK/private.png"
    for reference in desktop desktop-aged; do
        differing=$("$VOREL_CONVERT" "$WORK/$reference.png" "$WORK/private.png" -fuzz 1% \
            -compose difference -composite -fill black -opaque black -fill white +opaque black \
            -format '%[fx:mean*w*h]' info: | awk '{printf "%d", $1 + 0.5}')
        [ "$differing" -ge $((pixels * 9 / 10)) ] ||
            vorel_e2e_fail "$1: only $differing of $pixels pixels differ from the $reference"
    done
}

echo "the switch off, no images: the helper's pattern"
HACK_GRAB_DESKTOP=False
HACK_PREFS="chooseRandomImages: False"
hack_framework_start -mode 2 -speed 10 -max-deviation 20 -interval 50
hack_command -activate >/dev/null || vorel_e2e_fail "xscreensaver-command -activate failed"
hack_wait_count 1 20 || vorel_e2e_fail "the display program did not start"
hack_wait_log "vorel-screensaver-hack: picture 1280x800 from the image helper, drawn from shared memory" 30 ||
    vorel_e2e_fail "the picture is not the image helper's: $(grep -a vorel "$WORK/xscreensaver.err")"
! grep -aq "from the framework's screenshot" "$WORK/xscreensaver.err" ||
    vorel_e2e_fail "the framework's screenshot was shown"
# Speed 10 against a maximum of 20: from the second tick on, the picture stays as it is.
deadline=$((SECONDS + 30))
until vorel_screenshot "$WORK/first.png" && sleep 0.2 && vorel_screenshot "$WORK/second.png" &&
    "$VOREL_TOOLS/vorel-pixel-check" "$WORK/first.png" "$WORK/second.png" 0 >/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "the picture did not come to rest"
done
nothing_of_the_desktop "the pattern"
cp "$WORK/private.png" "$WORK/pattern.png"
hack_command -deactivate >/dev/null
hack_blanking_ended -deactivate

echo "the switch off, a picture from the user's folder"
mkdir -p "$WORK/images"
"$VOREL_CONVERT" -size 1280x800 xc:'#3060c0' "$WORK/images/picture.png"
chmod -R a+rX "$WORK/images"
HACK_PREFS="chooseRandomImages: True
imageDirectory: $WORK/images"
hack_framework_programs -mode 2 -speed 10 -max-deviation 20 -interval 50
: >"$WORK/xscreensaver.err"
hack_command -activate >/dev/null || vorel_e2e_fail "xscreensaver-command -activate failed"
hack_wait_count 1 20 || vorel_e2e_fail "the display program did not start again"
hack_wait_aged -20 30 "$WORK/images/picture.png" ||
    vorel_e2e_fail "the screen is not the picture of the user's folder aged by 20 %"
nothing_of_the_desktop "the user's picture"
hack_command -deactivate >/dev/null
hack_blanking_ended -deactivate
hack_command -exit >/dev/null

echo "-root without the framework, the switch off in ~/.xscreensaver"
HACK_PREFS="chooseRandomImages: False"
hack_framework_programs
unset XSCREENSAVER_WINDOW
: >"$WORK/hack.err"
vorel_e2e_run hack "${HACK_AS_USER[@]}" env HOME="$HOME" "$HACK" -root -verbose -mode 2 -speed 10 \
    -max-deviation 20 -interval 50
deadline=$((SECONDS + 30))
until grep -q "^vorel-screensaver-hack: picture 1280x800 from the image helper" "$WORK/hack.err"; do
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "-root: no picture from the image helper"
    sleep 0.05
done
nothing_of_the_desktop "-root"
kill -TERM "$PROGRAM_PID"
vorel_e2e_expect_end 10 0
echo PASS
