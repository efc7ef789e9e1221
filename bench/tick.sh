#!/usr/bin/env bash
# The full Linux tick (pass, put to the X server, and the wait for it) at 3840x2160 and
# 1920x1080, on a virtual screen of its own. Usage: bench/tick.sh [benchmark options]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${VOREL_BUILD_DIR:-build/linux}
source scripts/xvfb.sh
trap vorel_xvfb_stop EXIT
vorel_xvfb_start 86 3840x2160 || exit 1
"$build/bench/vorel_tick_bench" "$@"
