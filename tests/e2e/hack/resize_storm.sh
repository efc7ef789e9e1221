#!/usr/bin/env bash
# A storm of sizes on a window given with -window-id (no screenshot there, so each picture is the
# image helper's, which unmaps the window for a moment): 500 sizes in 5 s give a picture or a few
# while they come, never one a size, and after the last size one picture, of that size, soon.
source "$(dirname "$0")/common.sh"
vorel_xvfb_start "$1" 1280x800 || vorel_e2e_fail "no X server on :$1"
unset XSCREENSAVER_WINDOW
hack_desktop_on_root
[ -x /usr/libexec/xscreensaver/xscreensaver-getimage ] || {
    echo "SKIP: the framework's image helper is not installed"
    exit 77
}
hack_test_window 24 400 300 100 100
vorel_e2e_run hack "${HACK_AS_USER[@]}" "$HACK" -window-id "$window" -verbose -mode 2 -interval 50
pictures() { grep -c "^vorel-screensaver-hack: picture " "$WORK/hack.err"; }
deadline=$((SECONDS + 30))
until [ "$(pictures)" -ge 1 ]; do
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "no first picture"
    sleep 0.05
done
grep -q "^vorel-screensaver-hack: picture 400x300 from the image helper" "$WORK/hack.err" ||
    vorel_e2e_fail "the first picture is not the image helper's"

before=$(pictures)
last=$("$VOREL_TOOLS/vorel-test-window" storm "$window" 500 5000) || vorel_e2e_fail "no storm"
during=$(($(pictures) - before))
echo "pictures while 500 sizes came: $during; the last size: $last"
[ "$during" -le 10 ] || vorel_e2e_fail "$during pictures while the sizes came: one a size or so"
ended=$SECONDS
deadline=$((SECONDS + 20))
until tail -n1 "$WORK/hack.err" | grep -q "^vorel-screensaver-hack: picture $last from "; do
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "no picture of the last size $last"
    sleep 0.05
done
echo "the picture of the last size after $((SECONDS - ended)) s"
settled=$(pictures)
# Whatever was still to come would come within the settle time and a helper's run: a second.
deadline=$((SECONDS + 2))
while [ "$SECONDS" -lt "$deadline" ]; do
    [ "$(pictures)" -eq "$settled" ] ||
        vorel_e2e_fail "pictures went on after the last size: $(tail -n3 "$WORK/hack.err")"
    sleep 0.1
done
after=$((settled - before - during))
[ "$after" -le 1 ] || vorel_e2e_fail "$after pictures after the last size"
xwininfo -id "$window" | grep -q "Map State: IsViewable" || vorel_e2e_fail "the window is unmapped"
kill -TERM "$PROGRAM_PID"
vorel_e2e_expect_end 10 0
echo PASS
