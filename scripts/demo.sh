#!/usr/bin/env bash
# Runs the Linux program on a virtual screen of its own that shows a sample desktop; run.sh calls
# it when there is no display or a demo is asked for.
#
#   scripts/demo.sh BUILD OUT WxH saver MODE SECONDS
#       the saver in MODE (0..6) for SECONDS at demo speed: PNG frames in OUT/demo-modeMODE/
#       and an animated GIF OUT/demo-modeMODE.gif
#   scripts/demo.sh BUILD OUT WxH switch ARGS...
#       the program with ARGS for two seconds, then a screenshot OUT/switchARGS.png
#
# BUILD is the build folder (the program, and tools/vorel-sample-desktop). The settings file is
# one of its own in a temporary folder: the user's own settings are never touched.
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"

build=$1 out=$2 size=$3 what=$4
shift 4
program=$build/vorel-screensaver

display=$(vorel_xvfb_free_display 90 99) || { echo "no free display between :90 and :99" >&2; exit 1; }
work=$(mktemp -d /tmp/vorel-demo.XXXXXX)
saver_pid=""
finish() {
    if [ -n "$saver_pid" ]; then
        kill "$saver_pid" 2>/dev/null || true
        wait "$saver_pid" 2>/dev/null || true
    fi
    vorel_xvfb_stop
    rm -rf "$work"
}
trap finish EXIT
vorel_xvfb_start "$display" "$size"
"$build/tools/vorel-sample-desktop" "${size%x*}" "${size#*x}" "$work/desktop.png" 2>/dev/null
vorel_show_desktop "$work/desktop.png"
mkdir -p "$out"
export XDG_CONFIG_HOME="$work/config"

if [ "$what" = switch ]; then
    # Not the saver: show what the switch does, take a picture, end it.
    "$program" "$@" &
    saver_pid=$!
    sleep 2
    name=$(printf '%s' "${1:-}" | tr -c 'A-Za-z0-9' '_')
    vorel_screenshot "$out/switch$name.png"
    echo "Ran '$*' on a virtual screen (:$display); screenshot: $out/switch$name.png"
    exit 0
fi

mode=$1 seconds=$2
# Demo speeds: the aging shows within a few seconds. The whole-screen modes reach their
# maximum at about two thirds of the run; the discs work at a fixed speed.
interval=50
ticks=$((seconds * 1000 / interval))
case $mode in
    2|3) maxdev=45; speed=$(awk -v m=45 -v t="$ticks" 'BEGIN { s = m / (t * 0.66); if (s < 0.01) s = 0.01; printf "%.2f", s }') ;;
    1) maxdev=60; speed=4 ;;
    *) maxdev=50; speed=6 ;;
esac
vorel_write_settings "$XDG_CONFIG_HOME/vorel-screensaver/Vorel_Screensaver_Config.cfg" \
    "$mode" "$speed" "$maxdev" "$interval"

names=("Fingerprints" "Burning" "Darken screen" "Lighten screen" "Darken random" \
    "Lighten random" "Darken&Lighten random")
frames="$out/demo-mode$mode"
rm -rf "$frames"
mkdir -p "$frames"
echo "Demo: mode $mode (${names[$mode]}), ${seconds} s at $size on :$display (speed $speed, max $maxdev %, every $interval ms)"
"$program" /s 2>"$work/stderr" &
saver_pid=$!
vorel_wait_window "Vorel Screensaver" 15 || { cat "$work/stderr" >&2; echo "the saver did not start" >&2; exit 1; }

# Two frames a second; the first is the desktop as the saver photographed it.
count=$((seconds * 2))
for i in $(seq 0 "$count"); do
    vorel_screenshot "$frames/frame-$(printf '%03d' "$i").png"
    [ "$i" -lt "$count" ] && sleep 0.5
done
xdotool key Escape
vorel_wait_exit "$saver_pid" 10 || { echo "the saver did not end on a key" >&2; exit 1; }
wait "$saver_pid" || { cat "$work/stderr" >&2; echo "the saver failed" >&2; exit 1; }
saver_pid=""

# The last frame stays a little longer, so the end state can be seen before the loop restarts.
last=$(ls "$frames"/frame-*.png | tail -1)
"$VOREL_CONVERT" -delay 20 "$frames"/frame-*.png -delay 150 "$last" -loop 0 -layers Optimize \
    "$out/demo-mode$mode.gif"
echo "Frames: $frames/"
echo "Animated GIF: $out/demo-mode$mode.gif"
