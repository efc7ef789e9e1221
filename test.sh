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
# Most end-to-end cases spend their time waiting on their X server or compositor, so one more
# case than there are processors keeps the machine busy without crowding it.
test_jobs=$((jobs + 1))
status=0

for preset in "${presets[@]}"; do
  echo "=== $preset === (${SECONDS} s)"
  # A folder made with another generator (the presets once used make) is configured afresh.
  cache=build/$preset/CMakeCache.txt
  if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
    rm -rf "$cache" "build/$preset/CMakeFiles"
  fi
  cmake --preset "$preset" -DVOREL_WERROR=ON -DBUILD_TESTING=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  if [ "$preset" = windows ]; then
    source scripts/wine.sh
    vorel_wine_start
    trap vorel_wine_stop EXIT
  fi
  echo "=== $preset: built (${SECONDS} s)"
  ctest --preset "$preset" -j "$test_jobs" || status=1
done
echo "=== done (${SECONDS} s)"
exit $status
