#!/usr/bin/env bash
# Builds what is missing and runs the Linux program.
#
#   ./run.sh [SWITCH]                 runs build/linux/vorel-screensaver with that switch
#                                     ("" or /s the saver, /c the settings, /a the password)
#   ./run.sh --demo [MODE] [--seconds S] [--size WxH] [--out DIR]
#                                     runs the saver in MODE (0..6, default 6) for S seconds
#                                     (default 10) on a virtual screen showing a sample desktop,
#                                     and writes PNG frames and an animated GIF to DIR (out/)
#
# Without a display (no DISPLAY) the saver always runs as the demo; the other switches then run
# on a virtual screen too and leave a screenshot in out/. The demo never touches your own
# settings: it uses a settings file of its own in a temporary folder.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

demo=false mode=6 seconds=10 size=1280x800 out="$root/out" args=()
while [ $# -gt 0 ]; do
    case $1 in
        --demo)
            demo=true
            if [ $# -gt 1 ] && [[ $2 =~ ^[0-6]$ ]]; then mode=$2; shift; fi ;;
        --seconds) seconds=${2:?--seconds needs a number}; shift ;;
        --size) size=${2:?--size needs WIDTHxHEIGHT}; shift ;;
        --out) out=${2:?--out needs a folder}; shift ;;
        -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) args+=("$1") ;;
    esac
    shift
done
[[ $seconds =~ ^[0-9]+$ ]] && [ "$seconds" -ge 1 ] || { echo "--seconds: a whole number of seconds, 1 or more" >&2; exit 2; }
[[ $size =~ ^[0-9]+x[0-9]+$ ]] || { echo "--size: WIDTHxHEIGHT, for example 1280x800" >&2; exit 2; }

# Build what is missing.
source scripts/deps.sh
vorel_install_deps run
# VOREL_BUILD_DIR picks another build folder (the default is the linux preset's).
build=${VOREL_BUILD_DIR:-build/linux}
if [ ! -f "$build/CMakeCache.txt" ]; then
    if [ "$build" = build/linux ]; then
        cmake --preset linux >/dev/null
    else
        cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
fi
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$build"
if ! cmake --build "$build" --target vorel-screensaver vorel-screensaver-ui vorel-sample-desktop vorel-pixel-check \
    -j "$jobs" >"$build/run-sh-build.log" 2>&1; then
    tail -40 "$build/run-sh-build.log" >&2
    echo "the build failed; the whole log is $build/run-sh-build.log" >&2
    exit 1
fi
case $build in /*) ;; *) build=$root/$build ;; esac
program=$build/vorel-screensaver
tools=$build/tools

switch_is_saver() {
    local s
    s=$(printf '%s' "${args[*]:-}" | sed 's/^ *//; s/ *$//' | tr 'A-Z' 'a-z' | cut -c1-2)
    [ -z "$s" ] || [ "$s" = /s ]
}

if [ "$demo" = false ] && [ -n "${DISPLAY:-}" ]; then
    exec "$program" "${args[@]}"
fi
if [ "$demo" = false ] && ! switch_is_saver; then
    demo_switch=true
else
    demo_switch=false
fi

# A virtual screen of our own: the first free display from :99 down to :90.
source tests/e2e/lib.sh
display=""
for n in 99 98 97 96 95 94 93 92 91 90; do
    if [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free display between :90 and :99" >&2; exit 1; }
work=$(mktemp -d /tmp/vorel-demo.XXXXXX)
saver_pid=""
finish() {
    if [ -n "$saver_pid" ]; then
        kill "$saver_pid" 2>/dev/null || true
        wait "$saver_pid" 2>/dev/null || true
    fi
    vorel_e2e_stop_xvfb
    rm -rf "$work"
}
trap finish EXIT
vorel_e2e_start_xvfb "$display" "$size"
"$tools/vorel-sample-desktop" "${size%x*}" "${size#*x}" "$work/desktop.png" 2>/dev/null
vorel_e2e_show_desktop "$work/desktop.png"
mkdir -p "$out"
export XDG_CONFIG_HOME="$work/config"

if [ "$demo_switch" = true ]; then
    # Not the saver: show what the switch does, take a picture, end it.
    "$program" "${args[@]}" &
    saver_pid=$!
    sleep 2
    name=$(printf '%s' "${args[0]}" | tr -c 'A-Za-z0-9' '_')
    vorel_e2e_screenshot "$out/switch$name.png"
    echo "Ran '${args[*]}' on a virtual screen (:$display); screenshot: $out/switch$name.png"
    exit 0
fi

# Demo speeds: the aging shows within a few seconds. The whole-screen modes reach their
# maximum at about two thirds of the run; the discs work at a fixed speed.
interval=50
ticks=$((seconds * 1000 / interval))
case $mode in
    2|3) maxdev=45; speed=$(awk -v m=45 -v t="$ticks" 'BEGIN { s = m / (t * 0.66); if (s < 0.01) s = 0.01; printf "%.2f", s }') ;;
    1) maxdev=60; speed=4 ;;
    *) maxdev=50; speed=6 ;;
esac
vorel_e2e_write_settings "$XDG_CONFIG_HOME" "$mode" "$speed" "$maxdev" "$interval"

names=("Fingerprints" "Burning" "Darken screen" "Lighten screen" "Darken random" \
    "Lighten random" "Darken&Lighten random")
frames="$out/demo-mode$mode"
rm -rf "$frames"
mkdir -p "$frames"
echo "Demo: mode $mode (${names[$mode]}), ${seconds} s at $size on :$display (speed $speed, max $maxdev %, every $interval ms)"
"$program" /s 2>"$work/stderr" &
saver_pid=$!
vorel_e2e_wait_window "Vorel Screensaver" 15 || { cat "$work/stderr" >&2; echo "the saver did not start" >&2; exit 1; }

# Two frames a second; the first is the desktop as the saver photographed it.
count=$((seconds * 2))
for i in $(seq 0 "$count"); do
    vorel_e2e_screenshot "$frames/frame-$(printf '%03d' "$i").png"
    [ "$i" -lt "$count" ] && sleep 0.5
done
xdotool key Escape
vorel_e2e_wait_exit "$saver_pid" 10 || { echo "the saver did not end on a key" >&2; exit 1; }
wait "$saver_pid" || { cat "$work/stderr" >&2; echo "the saver failed" >&2; exit 1; }
saver_pid=""

# The last frame stays a little longer, so the end state can be seen before the loop restarts.
last=$(ls "$frames"/frame-*.png | tail -1)
/usr/bin/convert -delay 20 "$frames"/frame-*.png -delay 150 "$last" -loop 0 -layers Optimize \
    "$out/demo-mode$mode.gif"
echo "Frames: $frames/"
echo "Animated GIF: $out/demo-mode$mode.gif"
