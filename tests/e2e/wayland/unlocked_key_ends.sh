#!/usr/bin/env bash
# Locking off: layer-shell overlays on every output show each its photograph aged exactly (one
# at scale 2), and one key ends the run with 0, the desktop back as it was.
source "$(dirname "$0")/common.sh"
wl_start_sway 2 <<'CONF'
output HEADLESS-1 resolution 640x480 position 0 0
output HEADLESS-2 resolution 800x600 position 640 0 scale 2
CONF
wl_desktop HEADLESS-1 640 480
wl_desktop HEADLESS-2 800 600
# Lightening this time: 10 % a tick up to 20 %.
wl_settings 3 10 20 50
wl_saver saver 0
for output in HEADLESS-1 HEADLESS-2; do
  wl_wait_aged "$output" "$WL/shots/$output.png" 20 20 ||
    vorel_e2e_fail "$output does not show its photograph aged by 20 %"
done
wl_key x
vorel_e2e_expect_end 10 0
for output in HEADLESS-1 HEADLESS-2; do
  wl_wait_aged "$output" "$WL/shots/$output.png" 0 10 || vorel_e2e_fail "$output did not come back"
done
echo PASS
