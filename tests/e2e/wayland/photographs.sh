#!/usr/bin/env bash
# The front end's photograph of each output is grim's, to the byte: a plain output, one at
# scale 2 (device pixels, not logical ones), and one turned a quarter (sway's "transform 90" is
# wl_output's 270), its transform undone as grim does. The list of outputs gives each one's scale, transform and place.
source "$(dirname "$0")/common.sh"
wl_start_sway 3 <<'CONF'
output HEADLESS-1 resolution 640x480 position 0 0
output HEADLESS-2 resolution 800x600 position 640 0 scale 2
output HEADLESS-3 resolution 320x240 position 1040 0 transform 90
CONF
wl_desktop HEADLESS-1 640 480
wl_desktop HEADLESS-2 800 600
wl_desktop HEADLESS-3 240 320
mkdir -p "$WL/shots/ours" && chmod 777 "$WL/shots/ours"
wl_as "$VOREL_TOOLS/vorel-wayland-photograph" "$WL/shots/ours" >"$WORK/list.out" 2>"$WORK/list.err" ||
  vorel_e2e_fail "the photographs failed"
for line in "HEADLESS-1 mode 640x480 scale 1 transform 0 at 0,0 logical 640x480" \
  "HEADLESS-2 mode 800x600 scale 2 transform 0 at 640,0 logical 400x300" \
  "HEADLESS-3 mode 320x240 scale 1 transform 3 at 1040,0 logical 240x320"; do
  grep -qxF "$line" "$WORK/list.out" || vorel_e2e_fail "not listed: $line"
done
for output in HEADLESS-1 HEADLESS-2 HEADLESS-3; do
  "$VOREL_TOOLS/vorel-pixel-check" "$WL/shots/$output.png" "$WL/shots/ours/$output.png" 0 ||
    vorel_e2e_fail "$output: the photograph is not grim's"
done
echo PASS
