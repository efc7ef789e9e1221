#!/usr/bin/env bash
# Another client unmaps, lowers, reparents, destroys the cover or kills its connection.
source "$(dirname "$0")/common.sh"
start_locked
for attack in unmap lower reparent destroy kill; do
    "$PROBE" "$attack" >"$WORK/probe.log" 2>&1 || vorel_e2e_fail "$attack: $(cat "$WORK/probe.log")"
    expect_held "$attack"
done
unlock
lock_pass
