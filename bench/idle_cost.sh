#!/usr/bin/env bash
# What the Linux saver costs while it runs at the default settings: the CPU time each process
# (the guard, the picture process, the X server) spends over a stretch of the run, as a share of
# one core, and the peak resident memory of the guard and the picture process.
# Usage: bench/idle_cost.sh [SECONDS] [SIZE...]   (after building the linux preset; default 30 s,
#        1920x1080 and 3840x2160)
# Prints one line a size on stdout. Not a test: it passes whatever it measures. The CPU shares
# are the scheduler's own count of each process's time on a CPU (/proc/PID/schedstat, in
# nanoseconds, all threads; the user and system times of /proc/PID/stat come in 10 ms steps, too
# coarse for a process that runs a few milliseconds a second), so a busy machine slows the
# processes down but hardly changes their shares; the first two seconds (start, photograph, first
# ticks) are left out.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${VOREL_BUILD_DIR:-build/linux}
seconds=${1:-30}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)
source scripts/xvfb.sh
work=$(mktemp -d /tmp/vorel-bench-idle.XXXXXX)
saver=""
cleanup() {
    [ -n "$saver" ] && kill -TERM "$saver" 2>/dev/null && wait "$saver" 2>/dev/null
    vorel_xvfb_stop
    rm -rf "$work"
}
trap cleanup EXIT
# No settings file: the defaults, as a new user has them. Not locked.
export XDG_CONFIG_HOME="$work/config" HOME="$work/home"
mkdir -p "$HOME"

# Nanoseconds on a CPU, summed over the process's threads (Qt and PAM start their own).
cpu_ns() {
    local total=0 t
    for t in /proc/"$1"/task/*/schedstat; do
        total=$((total + $(awk '{ print $1 }' "$t" 2>/dev/null || echo 0)))
    done
    echo "$total"
}
peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
share() { awk -v t="$1" -v s="$seconds" 'BEGIN { printf "%.3f", 100 * t / 1e9 / s }'; }

display=$(vorel_xvfb_free_display 60 79) || exit 1
for size in "${sizes[@]}"; do
    vorel_xvfb_start "$display" "$size" || exit 1
    "$build/tools/vorel-sample-desktop" "${size%x*}" "${size#*x}" "$work/sample.png"
    vorel_show_desktop "$work/sample.png" || exit 1
    "$build/vorel-screensaver" /s 2>"$work/saver.err" &
    saver=$!
    picture=""
    for i in $(seq 1 200); do
        picture=$(pgrep -P "$saver" -f -- --picture-process | head -n1)
        [ -n "$picture" ] && break
        sleep 0.05
    done
    [ -n "$picture" ] || { echo "no picture process: $(cat "$work/saver.err")" >&2; exit 1; }
    sleep 2
    g0=$(cpu_ns "$saver") p0=$(cpu_ns "$picture") x0=$(cpu_ns "$VOREL_XVFB_PID")
    sleep "$seconds"
    g1=$(cpu_ns "$saver") p1=$(cpu_ns "$picture") x1=$(cpu_ns "$VOREL_XVFB_PID")
    guardPeak=$(peak_kib "$saver") picturePeak=$(peak_kib "$picture")
    pixels=$((${size%x*} * ${size#*x}))
    echo "$size: guard_cpu_pct=$(share $((g1 - g0))) picture_cpu_pct=$(share $((p1 - p0)))" \
        "xserver_cpu_pct=$(share $((x1 - x0))) both_cpu_pct=$(share $((g1 - g0 + p1 - p0)))" \
        "guard_peak_mib=$(awk -v k="$guardPeak" 'BEGIN { printf "%.1f", k / 1024 }')" \
        "picture_peak_mib=$(awk -v k="$picturePeak" 'BEGIN { printf "%.1f", k / 1024 }')" \
        "both_peak_mib=$(awk -v k=$((guardPeak + picturePeak)) 'BEGIN { printf "%.1f", k / 1024 }')" \
        "bytes_a_pixel=$(awk -v k=$((guardPeak + picturePeak)) -v p="$pixels" 'BEGIN { printf "%.2f", k * 1024 / p }')"
    kill -TERM "$saver" 2>/dev/null
    wait "$saver" 2>/dev/null
    saver=""
    vorel_xvfb_stop
done
