#!/usr/bin/env bash
# Locking off: layer-shell overlays on every output show each its photograph aged exactly (one
# at scale 2), and one key ends the run with 0, the desktop back as it was.
source "$(dirname "$0")/common.sh"
wl_two_outputs
# Lightening this time: 10 % a tick up to 20 %.
wl_settings 3 10 20 50
wl_saver saver 0
wl_expect_aged 20 20 "does not show its photograph aged by 20 %"
wl_key x
vorel_e2e_expect_end 10 0
wl_expect_aged 0 10 "did not come back"
echo PASS
