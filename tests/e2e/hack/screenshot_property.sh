#!/usr/bin/env bash
# The framework's screenshot on the window, as XScreenSaver leaves it, and as it may be spoiled: a
# pixmap of the window's size is taken whole, one of the screen is cut at the window's place; one
# that does not cover that place, of another depth, or freed since, is not taken, and the picture
# comes from the image helper or the screen instead, never a failure.
source "$(dirname "$0")/common.sh"
vorel_xvfb_start "$1" 1280x800 || vorel_e2e_fail "no X server on :$1"
unset XSCREENSAVER_WINDOW
hack_desktop_on_root
"$VOREL_CONVERT" -size 400x300 xc:'#c03080' "$WORK/window.png"
"$VOREL_DISPLAY_TOOL" -title hack-target -geometry +200+100 -borderwidth 0 "$WORK/window.png" &
target_pid=$!
vorel_e2e_at_exit 'kill "$target_pid" 2>/dev/null; wait "$target_pid" 2>/dev/null'
vorel_wait_window hack-target 10 || vorel_e2e_fail "the target window did not appear"
target=$(xdotool search --onlyvisible --name '^hack-target$' | head -n1)
"$VOREL_CONVERT" -size 400x300 xc:'#406080' "$WORK/flat.png"
# put_screenshot WIDTH HEIGHT DEPTH COLOUR...: the framework's screenshot on the target, kept while
# $put_pid runs.
put_pid=""
vorel_e2e_at_exit 'kill "$put_pid" 2>/dev/null; wait "$put_pid" 2>/dev/null'
put_screenshot() {
    "$VOREL_TOOLS/vorel-put-screenshot" "$target" "$@" >"$WORK/put.out" 2>"$WORK/put.err" &
    put_pid=$!
    local deadline=$((SECONDS + 10))
    until grep -q put "$WORK/put.out"; do
        [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "$*: the screenshot was not put"
        sleep 0.05
    done
}
helper=/usr/libexec/xscreensaver/xscreensaver-getimage
# A screenshot that is still there but does not fit is left to the image helper, which makes of it
# what it makes (its picture is its own, not checked here); without the helper, the window's own
# picture is taken.
if [ -x "$helper" ]; then unfit="the image helper|"; else unfit="the screen|screen"; fi

# what the property holds | where the picture comes from | what it is, aged
# (a source "not the screenshot" may be the helper or the screen, as the helper copes; the
# picture is checked where it is the screenshot's or the screen's)
cases=(
    "400 300 24 406080|the framework's screenshot|flat"
    "1280 800 24 ff0000 200 100 400 300 406080|the framework's screenshot|flat"
    "500 350 24 406080|$unfit"
    "400 300 16 406080|not the screenshot|screen"
    "400 300 32 406080|not the screenshot|screen"
    "freed|not the screenshot|screen"
)
for case in "${cases[@]}"; do
    IFS='|' read -r property source picture <<<"$case"
    echo "property: $property"
    put_pid=""
    if [ "$property" = freed ]; then
        # The last pixmap's owner has gone: the property names a pixmap that no longer exists.
        named=$(xprop -id "$target" _SCREENSAVER_SCREENSHOT)
        grep -q 'pixmap id' <<<"$named" || vorel_e2e_fail "freed: no property left: $named"
    else
        # shellcheck disable=SC2086  # the property's numbers are words
        put_screenshot $property
    fi
    # The screen, where it is the source, is what the window shows now (the last case's picture).
    vorel_screenshot "$WORK/now.png"
    "$VOREL_CONVERT" "$WORK/now.png" -crop 400x300+200+100 +repage "$WORK/screen.png"
    : >"$WORK/hack.err"
    vorel_e2e_run hack "$HACK" -window-id "$target" -verbose -mode 2 -speed 10 -max-deviation 20 \
        -interval 50
    deadline=$((SECONDS + 30))
    until said=$(grep "^vorel-screensaver-hack: picture 400x300 from " "$WORK/hack.err"); do
        [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "$property: no picture: $(cat "$WORK/hack.err")"
        sleep 0.05
    done
    if [ "$source" = "not the screenshot" ]; then
        ! grep -q "from the framework's screenshot" <<<"$said" ||
            vorel_e2e_fail "$property: the spoiled screenshot was taken"
        grep -q "from the screen, " <<<"$said" || picture=""
    else
        grep -q "from $source, " <<<"$said" || vorel_e2e_fail "$property: not from $source: $said"
    fi
    if [ -n "$picture" ]; then
        hack_wait_aged -20 30 "$WORK/$picture.png" 400x300+200+100 ||
            vorel_e2e_fail "$property: the window is not the $picture picture aged by 20 %"
    fi
    kill -TERM "$PROGRAM_PID"
    vorel_e2e_expect_end 10 0
    if [ -n "$put_pid" ]; then
        kill "$put_pid"
        wait "$put_pid" 2>/dev/null
    fi
done
echo "a spoiled screenshot without -verbose"
# The helper's own complaints about it (as above, with -verbose) are kept from the framework's log.
put_screenshot 400 300 16 406080
vorel_screenshot "$WORK/now.png"
"$VOREL_CONVERT" "$WORK/now.png" -crop 400x300+200+100 +repage "$WORK/before.png"
: >"$WORK/hack.err"
vorel_e2e_run hack "$HACK" -window-id "$target" -mode 2 -speed 10 -max-deviation 20 -interval 50
deadline=$((SECONDS + 30))
while :; do
    vorel_screenshot "$WORK/now.png"
    "$VOREL_CONVERT" "$WORK/now.png" -crop 400x300+200+100 +repage "$WORK/after.png"
    status=0
    "$VOREL_TOOLS/vorel-pixel-check" "$WORK/before.png" "$WORK/after.png" 0 >/dev/null || status=$?
    [ "$status" -eq 1 ] && break
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "quiet: the window's picture never aged"
    sleep 0.1
done
kill -TERM "$PROGRAM_PID"
vorel_e2e_expect_end 10 0
[ ! -s "$WORK/hack.err" ] || vorel_e2e_fail "quiet: something was said: $(cat "$WORK/hack.err")"
echo PASS
