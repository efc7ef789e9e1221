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

# Build what is missing, saying how far it is; the build's whole output is in run-sh-build.log.
source scripts/deps.sh
vorel_install_deps run
# VOREL_BUILD_DIR picks another build folder (the default is the linux preset's).
build=${VOREL_BUILD_DIR:-build/linux}
if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "configuring $build ..." >&2
    if [ "$build" = build/linux ]; then
        cmake --preset linux >/dev/null
    else
        cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
fi
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$build"
: >"$build/run-sh-build.log"
if ! vorel_progress "building in $build" "$build/run-sh-build.log" cmake --build "$build" \
    --target vorel-screensaver vorel-screensaver-ui vorel-sample-desktop vorel-pixel-check -j "$jobs"; then
    tail -40 "$build/run-sh-build.log" >&2
    echo "the build failed; the whole log is $build/run-sh-build.log" >&2
    exit 1
fi
case $build in /*) ;; *) build=$root/$build ;; esac
program=$build/vorel-screensaver

if [ "$demo" = false ] && [ -n "${DISPLAY:-}" ]; then
    exec "$program" "${args[@]}"
fi
# Without a display: the saver runs as the demo, anything else on a virtual screen. The program
# itself says which run its switch means.
run=$("$program" --which-run "${args[@]}")
if [ "$demo" = false ] && [ "${run%% *}" != saver ]; then
    exec scripts/demo.sh "$build" "$out" "$size" switch "${args[@]}"
fi
exec scripts/demo.sh "$build" "$out" "$size" saver "$mode" "$seconds"
