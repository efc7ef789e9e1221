#!/usr/bin/env bash
# Without the framework: -root draws on the root window, aging the desktop it shows; with no window
# named, a window of its own shows what was under it, aged; -window-id
# and XSCREENSAVER_WINDOW draw into that window, aging what is under it (the framework's image
# helper looks under it when it is installed; else the window's own picture is taken). SIGTERM
# ends each with status 0, also when the window goes away along with it, as at the framework's
# end. A window that goes away alone while it is drawn into ends the program with status 1 and one
# line saying so.
source "$(dirname "$0")/common.sh"
vorel_xvfb_start "$1" 1280x800 || vorel_e2e_fail "no X server on :$1"
unset XSCREENSAVER_WINDOW
hack_desktop_on_root
settings=(-mode 2 -speed 10 -max-deviation 20 -interval 50)

# hack_expect_signalled: the program ends on SIGTERM with 0 and says so (it runs with -verbose).
hack_expect_signalled() {
    kill -TERM "$PROGRAM_PID"
    vorel_e2e_expect_end 10 0
    grep -qx "vorel-screensaver-hack: ended by SIGTERM" "$WORK/hack.err" ||
        vorel_e2e_fail "$1: no clean end by SIGTERM: $(cat "$WORK/hack.err")"
}

echo "-root"
vorel_e2e_run hack "$HACK" -root -verbose "${settings[@]}"
deadline=$((SECONDS + 30))
until grep -q "^vorel-screensaver-hack: picture 1280x800 from the screen, " "$WORK/hack.err"; do
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "-root: no picture of the screen"
    sleep 0.05
done
hack_wait_aged -20 30 || vorel_e2e_fail "-root: the screen is not the desktop aged by 20 %"
hack_expose_check -20
hack_expect_signalled -root

echo "a window of its own"
# What is on the screen now (the root keeps what -root drew last) is what it photographs.
vorel_screenshot "$WORK/before-own.png"
: >"$WORK/hack.err"
vorel_e2e_run hack "$HACK" -verbose "${settings[@]}"
vorel_wait_window "Vorel Screensaver" 20 || vorel_e2e_fail "no window of its own appeared"
grep -qx "vorel-screensaver-hack: picture 800x600 from the screen, drawn from shared memory" "$WORK/hack.err" ||
    vorel_e2e_fail "its own window's picture is not the screen under it: $(cat "$WORK/hack.err")"
"$VOREL_CONVERT" "$WORK/before-own.png" -crop 800x600+0+0 +repage "$WORK/under-own.png"
hack_wait_aged -20 30 "$WORK/under-own.png" 800x600+0+0 ||
    vorel_e2e_fail "its own window is not the screen under it aged by 20 %"
hack_expect_signalled "own window"
! vorel_window_visible "Vorel Screensaver" || vorel_e2e_fail "its own window outlived the program"

# show_target: a window over the desktop at 200,100 showing a flat colour; its id in $target, the
# process showing it in $target_pid.
"$VOREL_CONVERT" -size 400x300 xc:'#c03080' "$WORK/window.png"
target_pid=""
vorel_e2e_at_exit 'kill "$target_pid" 2>/dev/null; wait "$target_pid" 2>/dev/null'
show_target() {
    "$VOREL_DISPLAY_TOOL" -title hack-target -geometry +200+100 -borderwidth 0 "$WORK/window.png" &
    target_pid=$!
    vorel_wait_window hack-target 10 || vorel_e2e_fail "the target window did not appear"
    target=$(xdotool search --onlyvisible --name '^hack-target$' | head -n1)
}
# take_target: the window goes away, as its owner ends.
take_target() {
    kill "$target_pid"
    wait "$target_pid" 2>/dev/null
    target_pid=""
}
# hack_wait_picture: the program running with -verbose has said it took its picture.
hack_wait_picture() {
    local deadline=$((SECONDS + 30))
    until grep -q "^vorel-screensaver-hack: picture " "$WORK/hack.err"; do
        [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "$1: no picture taken"
        sleep 0.05
    done
}
show_target
if [ -x /usr/libexec/xscreensaver/xscreensaver-getimage ]; then
    source="the image helper"
    "$VOREL_CONVERT" "$WORK/desktop.png" -crop 400x300+200+100 +repage "$WORK/under.png"
else
    source="the screen"
    cp "$WORK/window.png" "$WORK/under.png"
fi
for form in option environment; do
    echo "window given by $form"
    : >"$WORK/hack.err"
    if [ "$form" = option ]; then
        vorel_e2e_run hack "$HACK" -window-id "$target" -verbose "${settings[@]}"
    else
        XSCREENSAVER_WINDOW=$(printf '0x%x' "$target") vorel_e2e_run hack "$HACK" -verbose "${settings[@]}"
    fi
    deadline=$((SECONDS + 30))
    until grep -q "^vorel-screensaver-hack: picture 400x300 from $source, " "$WORK/hack.err"; do
        [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "$form: no picture from $source"
        sleep 0.05
    done
    hack_wait_aged -20 30 "$WORK/under.png" 400x300+200+100 ||
        vorel_e2e_fail "$form: the window is not what was under it aged by 20 %"
    hack_expect_signalled "$form"
done

echo "the window goes away with the signal, as at the framework's end"
take_target
show_target
: >"$WORK/hack.err"
vorel_e2e_run hack "$HACK" -window-id "$target" -verbose "${settings[@]}"
hack_wait_picture "with the signal"
# Either may come first: the framework signals its program and takes its window down at once.
kill "$target_pid"
kill -TERM "$PROGRAM_PID"
vorel_e2e_expect_end 10 0
said=$(grep -v -e ': picture ' -e ': ended by SIGTERM$' "$WORK/hack.err")
[ -z "$said" ] || vorel_e2e_fail "the window taken with the signal drew a complaint: $said"
wait "$target_pid" 2>/dev/null
target_pid=""

echo "the window goes away without a signal"
show_target
: >"$WORK/hack.err"
vorel_e2e_run hack "$HACK" -window-id "$target" -verbose "${settings[@]}"
hack_wait_picture "without a signal"
take_target
vorel_e2e_expect_end 10 1
said=$(grep -v ': picture ' "$WORK/hack.err")
[ "$(wc -l <<<"$said")" -eq 1 ] && grep -qE "^vorel-screensaver-hack: window 0x[0-9a-f]+ went away$" <<<"$said" ||
    vorel_e2e_fail "a vanished window is not told in one line: $(cat "$WORK/hack.err")"
echo PASS
