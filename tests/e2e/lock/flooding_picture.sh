#!/usr/bin/env bash
# A picture program that floods its pipe to the guard, with valid lines among the garbage, as
# fast as the pipe takes them: the guard still serves the X server and its signals first. A cover
# unmapped meanwhile comes back at once, and SIGTERM ends the saver at once.
source "$(dirname "$0")/common.sh"
mkdir -p "$WORK/bin"
cp "$VOREL_SAVER" "$WORK/bin/vorel-screensaver"
VOREL_SAVER="$WORK/bin/vorel-screensaver"
garbage=$(printf '%0300d' 0)
cat >"$WORK/bin/vorel-screensaver-ui" <<STANDIN
#!/bin/sh
exec yes "ready
pong 1
prompt 0
$garbage
key 38 0
$garbage ready
move 1 2" >&4
STANDIN
chmod +x "$WORK/bin/vorel-screensaver-ui"
start_locked
pgrep -P "$PROGRAM_PID" -x yes >/dev/null || vorel_e2e_fail "the flooding picture program does not run"
for round in 1 2 3; do
    "$PROBE" unmap-recovered 700 >"$WORK/probe.log" 2>&1 ||
        vorel_e2e_fail "round $round: $(cat "$WORK/probe.log")"
    expect_held "cover unmapped during the flood, round $round"
done
pgrep -P "$PROGRAM_PID" -x yes >/dev/null || vorel_e2e_fail "the flood stopped before SIGTERM"
# Ended by a watchdog at the latest, so that a stalled guard fails the case instead of hanging it.
(sleep 10 && kill -KILL "$PROGRAM_PID" 2>/dev/null) &
watchdog=$!
start=$(date +%s%N)
kill -TERM "$PROGRAM_PID"
status=0
wait "$PROGRAM_PID" || status=$?
elapsed=$((($(date +%s%N) - start) / 1000000))
kill "$watchdog" 2>/dev/null
PROGRAM_PID=""
[ "$status" -eq 143 ] || vorel_e2e_fail "SIGTERM during the flood ended the saver with $status"
[ "$elapsed" -le 500 ] || vorel_e2e_fail "SIGTERM during the flood took $elapsed ms"
lock_pass
