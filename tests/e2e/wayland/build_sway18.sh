#!/usr/bin/env bash
# build_sway18.sh SCRIPT PREFIX: sway 1.8.1 for the Wayland cases, built once when PREFIX lacks
# it. Skipped (77) where it cannot be built here: no script beside the sources, or not root.
script=$1 prefix=$2
[ -x "$prefix/bin/sway" ] && { echo "sway 1.8.1 is in $prefix"; exit 0; }
[ -f "$script" ] || { echo "SKIP: no $script to build sway 1.8.1 with"; exit 77; }
[ "$(id -u)" -eq 0 ] || { echo "SKIP: building sway 1.8.1 into $prefix needs root"; exit 77; }
exec bash "$script" "$prefix"
