#!/usr/bin/env bash
# How fast the Linux saver covers the screen and holds the input, how much memory its two
# processes take, and how fast a key ends it, on virtual screens of 1920x1080 and 3840x2160
# showing the sample desktop.
# Usage: bench/lock_startup.sh [RUNS]   (after building the linux preset; default 5 runs)
# Prints each run on stderr and the median of the runs for each size on stdout. Not a test: it passes whatever it measures.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${VOREL_BUILD_DIR:-build/linux}
runs=${1:-5}
source scripts/xvfb.sh
work=$(mktemp -d /tmp/vorel-bench-lock.XXXXXX)
trap 'vorel_xvfb_stop; rm -rf "$work"' EXIT
# Unprotected, in a whole-screen mode ticking every 10 ms: a key has to get past busy ticks.
export XDG_CONFIG_HOME="$work/config" HOME="$work/home"
mkdir -p "$HOME"
vorel_write_settings "$XDG_CONFIG_HOME/vorel-screensaver/Vorel_Screensaver_Config.cfg" 2 0.01 100 ${VOREL_BENCH_INTERVAL:-10}

for size in 1920x1080 3840x2160; do
    vorel_xvfb_start 85 "$size" || exit 1
    "$build/tools/vorel-sample-desktop" "${size%x*}" "${size#*x}" "$work/sample.png"
    vorel_show_desktop "$work/sample.png" || exit 1
    for i in $(seq 1 "$runs"); do
        "$build/bench/vorel-lock-timing" "$build/vorel-screensaver" 2>/dev/null
        # An idle server each time: the desktop behind has repainted what the saver covered.
        sleep 2
    done >"$work/runs.txt"
    vorel_xvfb_stop
    sleep 0.5
    cat "$work/runs.txt" >&2
    line="$size:"
    for key in covered_and_held_ms key_to_gone_ms guard_peak_kib picture_peak_kib total_peak_mib; do
        median=$(grep -o "$key=[0-9.-]*" "$work/runs.txt" | cut -d= -f2 | sort -n |
            awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
        line+=" $key=$median"
    done
    echo "$line (median of $runs runs)"
done
