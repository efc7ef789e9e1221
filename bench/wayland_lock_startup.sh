#!/usr/bin/env bash
# The Wayland saver on a headless sway 1.8.1 (ext-session-lock), beside bench/lock_startup.sh for
# X11: how long "vorel-screensaver --daemonize" takes to return (it returns on the compositor's
# locked event), the saver's peak memory and its bytes a screen pixel, and its CPU share of one
# core at rest over a stretch of the run at the default settings; at 1920x1080 and 3840x2160.
# Then the X11 saver (guard and picture process) on Xvfb at the same sizes, settings and time,
# and the ratios: launch to locked at 3840x2160 against its 300 ms budget, and the bytes each
# added screen pixel costs on Wayland against X11 (the slope between the two sizes, so that the
# libraries both load do not count).
# Usage: bench/wayland_lock_startup.sh [RUNS] [SECONDS]   (after building the linux preset;
#        default 5 runs, 20 s at rest). As root it runs sway and the saver as the tests' user.
# Prints each run on stderr and the medians for each size on stdout. Not a test: it passes
# whatever it measures.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${VOREL_BUILD_DIR:-build/linux}" && pwd)
runs=${1:-5}
seconds=${2:-20}
export VOREL_E2E_LIB=$PWD/tests/e2e/lib.sh VOREL_TOOLS=$build/tools VOREL_BUILD_DIR=$build
export VOREL_LOCK_FIXTURES=$build/lock-fixtures VOREL_SAVER=$build/vorel-screensaver
export VOREL_PAM_PRELOAD=${VOREL_PAM_PRELOAD:-$(ls /usr/lib/*/libpam_wrapper.so 2>/dev/null | head -1)}
source tests/e2e/wayland/common.sh 0 1.8 || exit 1

# schedstat's first number: nanoseconds on a CPU, all threads.
cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat" 2>/dev/null || echo 0; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for size in 1920x1080 3840x2160; do
  width=${size%x*} height=${size#*x}
  wl_start_sway 1 <<CONF
output HEADLESS-1 resolution $size position 0 0
CONF
  wl_desktop HEADLESS-1 "$width" "$height"
  wl_lock_switch true
  rm -f "$SETTINGS_FILE"  # the defaults, as a new user has them
  for i in $(seq 1 "$runs"); do
    start=$(date +%s%N)
    wl_as "${WL_PAM[@]}" "${WL_GSETTINGS[@]}" "$VOREL_SAVER" --daemonize || { echo "no lock" >&2; exit 1; }
    locked_ms=$((($(date +%s%N) - start) / 1000000))
    saver=$(pgrep -f "^$build/vorel-screensaver-wayland --protected=1 --ready-fd=3" | head -1)
    sleep 2
    before=$(cpu_ns "$saver") t0=$(date +%s%N)
    sleep "$seconds"
    cpu=$(awk -v c=$(($(cpu_ns "$saver") - before)) -v t=$(($(date +%s%N) - t0)) 'BEGIN { printf "%.2f", 100 * c / t }')
    peak_kib=$(awk '/VmHWM/ { print $2 }' "/proc/$saver/status")
    bpp=$(awk -v k="$peak_kib" -v p=$((width * height)) 'BEGIN { printf "%.1f", k * 1024 / p }')
    echo "$size run $i: launch_to_locked_ms=$locked_ms rest_cpu_percent=$cpu peak_kib=$peak_kib peak_bytes_per_pixel=$bpp" >&2
    echo "launch_to_locked_ms=$locked_ms rest_cpu_percent=$cpu peak_kib=$peak_kib peak_bytes_per_pixel=$bpp"
    # Killed, the session stays locked (red), and the next run locks it again: the same work,
    # over a photograph of the red.
    kill -KILL "$saver"
    sleep 1
  done >"$WORK/runs.txt"
  wl_stop_sway
  line="$size:"
  for key in launch_to_locked_ms rest_cpu_percent peak_kib peak_bytes_per_pixel; do
    line+=" $key=$(grep -o "$key=[0-9.]*" "$WORK/runs.txt" | cut -d= -f2 | median)"
  done
  echo "$line (median of $runs runs)"
  cp "$WORK/runs.txt" "$WORK/wayland-$size.txt"
done

# The X11 saver at the same sizes, settings and time: the peak of its two processes together.
source scripts/xvfb.sh
for size in 1920x1080 3840x2160; do
  for i in $(seq 1 "$runs"); do
    vorel_xvfb_start 86 "$size" >/dev/null || exit 1
    "$VOREL_TOOLS/vorel-sample-desktop" "${size%x*}" "${size#*x}" "$WORK/sample.png"
    vorel_show_desktop "$WORK/sample.png" >/dev/null || exit 1
    HOME="$WL/home" XDG_CONFIG_HOME="$WL/home/.config" "$VOREL_SAVER" 2>/dev/null &
    guard=$!
    sleep $((2 + seconds))
    picture=$(pgrep -P "$guard" | head -1)
    kib=$(($(awk '/VmHWM/ { print $2 }' "/proc/$guard/status") +
      $(awk '/VmHWM/ { print $2 }' "/proc/$picture/status" 2>/dev/null || echo 0)))
    echo "$size x11 run $i: peak_kib=$kib" >&2
    echo "$kib"
    kill "$guard"
    wait "$guard" 2>/dev/null
    vorel_xvfb_stop
  done >"$WORK/x11-$size.txt"
  echo "$size: x11_peak_kib=$(median <"$WORK/x11-$size.txt") (median of $runs runs)"
done

wl_median() { grep -o "$2=[0-9.]*" "$WORK/wayland-$1.txt" | cut -d= -f2 | median; }
awk -v locked="$(wl_median 3840x2160 launch_to_locked_ms)" \
  -v w1="$(wl_median 1920x1080 peak_kib)" -v w2="$(wl_median 3840x2160 peak_kib)" \
  -v x1="$(median <"$WORK/x11-1920x1080.txt")" -v x2="$(median <"$WORK/x11-3840x2160.txt")" 'BEGIN {
  pixels = 3840 * 2160 - 1920 * 1080
  wl = (w2 - w1) * 1024 / pixels; x = (x2 - x1) * 1024 / pixels
  printf "ratios: launch_to_locked_4k/300ms=%.2f wayland_bytes_per_added_pixel=%.1f x11=%.1f wayland/x11=%.2f\n", locked / 300, wl, x, wl / x
}'
