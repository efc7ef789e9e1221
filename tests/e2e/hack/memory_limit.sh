#!/usr/bin/env bash
# A 6000x6000 window under a memory limit the picture cannot fit in (ulimit -v 250000): the
# program ends with status 1 and one line saying so, as for its other failures, never with an
# abort; the window is left shown.
source "$(dirname "$0")/common.sh"
# AddressSanitizer reserves terabytes of shadow memory at the start, which no such limit allows.
# (ldd read whole: a grep that stops at the match would leave ldd to die of SIGPIPE, which
# pipefail turns into "no match".)
if [[ $(ldd "$VOREL_HACK") == *libasan* ]]; then
    echo "SKIP: a sanitizer build cannot start under a memory limit"
    exit 77
fi
vorel_xvfb_start "$1" 1280x800 || vorel_e2e_fail "no X server on :$1"
unset XSCREENSAVER_WINDOW
hack_desktop_on_root
hack_test_window 24 6000 6000 0 0
for options in "" "-mode 0"; do
    echo "limited${options:+, $options}"
    vorel_e2e_run hack "${HACK_AS_USER[@]}" bash -c 'ulimit -v 250000 && exec "$@"' limited "$HACK" \
        -window-id "$window" $options
    vorel_e2e_expect_end 120 1
    [ "$(wc -l <"$WORK/hack.err")" -eq 1 ] || vorel_e2e_fail "not one line: $(cat "$WORK/hack.err")"
    grep -qx "vorel-screensaver-hack: out of memory.*" "$WORK/hack.err" ||
        vorel_e2e_fail "the line does not say why: $(cat "$WORK/hack.err")"
    xwininfo -id "$window" | grep -q "Map State: IsViewable" ||
        vorel_e2e_fail "the window was left unmapped"
done
echo PASS
