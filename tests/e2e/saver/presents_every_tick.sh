#!/usr/bin/env bash
# Every tick's picture reaches the screen exactly as the pass made it, put from the shared work
# image, in whole-screen and disc modes; also at an odd size narrower than a page of pixels.
source "$(dirname "$0")/common.sh"
vorel_xvfb_start "$1" 1280x800 || vorel_e2e_fail "no X server on :$1"
for size in 640x400 333x217; do
    "$VOREL_TOOLS/vorel-present-check" "${size%x*}" "${size#*x}" ||
        vorel_e2e_fail "at $size a tick did not show the picture it made"
done
echo PASS
