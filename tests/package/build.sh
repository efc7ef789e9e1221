#!/usr/bin/env bash
# Makes the Debian package from the build tree, as `cpack --preset linux` does, into DIR.
# Usage: build.sh BUILD_DIR DIR
set -euo pipefail
rm -rf "$2"
mkdir -p "$2"
cpack -G DEB --config "$1/CPackConfig.cmake" -B "$2" >"$2/cpack.log" 2>&1 || { cat "$2/cpack.log"; exit 1; }
ls "$2"/vorel-screensaver_*_*.deb >/dev/null
echo PASS
