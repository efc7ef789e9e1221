#!/usr/bin/env bash
# Another client unmaps, lowers, reparents, destroys, moves or shrinks the cover, or kills its
# connection.
source "$(dirname "$0")/common.sh"
start_locked
for attack in unmap lower reparent destroy kill; do
    "$PROBE" "$attack" >"$WORK/probe.log" 2>&1 || vorel_e2e_fail "$attack: $(cat "$WORK/probe.log")"
    expect_held "$attack"
done
# The guard's own cover, a child of the root (the picture inside it has a name of its own class).
cover=$(xwininfo -root -children | awk '/\("vorel-screensaver" /{print $1; exit}')
[ -n "$cover" ] || vorel_e2e_fail "no cover window to move"
xdotool windowmove "$cover" 200 200
expect_held "moved"
xdotool windowsize "$cover" 100 100
expect_held "shrunk"
unlock
lock_pass
