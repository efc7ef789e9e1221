#!/usr/bin/env bash
# Installs what the tests need (Debian, as root or through sudo), builds every preset and runs
# every test: the Linux build, the Linux build under the sanitizers, the Windows build under
# Wine, and a short bounded run of each fuzz target.
# Usage: ./test.sh [linux|linux-asan|windows|fuzz]...   (default: all four)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
vorel_install_deps test

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(windows linux linux-asan fuzz)
jobs=$(nproc)
status=0

build() {
  local preset=$1 cache=build/$1/CMakeCache.txt
  # A folder made with another generator (the presets once used make) is configured afresh.
  if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
    rm -rf "$cache" "build/$preset/CMakeFiles"
  fi
  cmake --preset "$preset" -DVOREL_WERROR=ON -DBUILD_TESTING=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
}

# The end-to-end tests spend most of their time waiting on X servers and compositors, so the
# builds of the presets after the one being tested run beside its tests, at the lowest priority:
# a test that wants the processor still has it.
ahead=()
ahead_pid=
ahead_log=build/ahead.log
build_ahead() {
  mkdir -p build
  (renice -n 19 -p "$BASHPID" >/dev/null
   for preset in "${ahead[@]}"; do
     echo "=== building $preset === (${SECONDS} s)"
     build "$preset" || { echo "=== $preset: build failed"; exit 1; }
   done) >"$ahead_log" 2>&1 &
  ahead_pid=$!
}
built_ahead() {
  local preset
  for preset in "${ahead[@]}"; do [ "$preset" = "$1" ] && return 0; done
  return 1
}

wine_started=
cleanup() {
  if [ -n "$ahead_pid" ]; then
    pkill -TERM -P "$ahead_pid" 2>/dev/null || true
    kill "$ahead_pid" 2>/dev/null || true
  fi
  [ -z "$wine_started" ] || vorel_wine_stop
}
trap cleanup EXIT

for i in "${!presets[@]}"; do
  preset=${presets[$i]}
  echo "=== $preset === (${SECONDS} s)"
  if built_ahead "$preset"; then
    if [ -n "$ahead_pid" ]; then
      ahead_status=0
      wait "$ahead_pid" || ahead_status=$?
      ahead_pid=
      cat "$ahead_log"
      [ "$ahead_status" -eq 0 ] || exit "$ahead_status"
    fi
  else
    build "$preset"
  fi
  if [ "$preset" = windows ]; then
    source scripts/wine.sh
    vorel_wine_start
    wine_started=1
  fi
  if [ "$preset" = linux ] && [ ${#ahead[@]} -eq 0 ]; then
    ahead=("${presets[@]:$((i + 1))}")
    [ ${#ahead[@]} -eq 0 ] || build_ahead
  fi
  ctest --preset "$preset" -j "$jobs" || status=1
done
echo "=== done (${SECONDS} s)"
exit $status
