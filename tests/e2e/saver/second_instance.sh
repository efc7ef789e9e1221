#!/usr/bin/env bash
# A second start while the saver runs (an idle tool asking again) stacks no second saver: it
# ends at once, says why and gives a status of its own; the first goes on and ends on a key.
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800
vorel_write_settings "$SETTINGS_FILE" 0 1 20 1000
saver_start
timeout 10 "$VOREL_SAVER" 2>"$WORK/second.err"
status=$?
[ "$status" -eq 4 ] || vorel_e2e_fail "the second start exited with $status, not 4"
grep -q "already running on this display" "$WORK/second.err" ||
    vorel_e2e_fail "the second start did not say why: $(cat "$WORK/second.err")"
# What the second start had made goes with its connection, which the server may close a moment
# after the process has ended.
deadline=$((SECONDS + 5))
until [ "$(xdotool search --name "^$SAVER_TITLE\$" | wc -l)" -le 2 ]; do
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "a second saver's windows are up"
    sleep 0.1
done
vorel_e2e_running || vorel_e2e_fail "the first saver ended"
saver_end_with_key
# Once it has ended, the display is free for the next one.
saver_start
saver_end_with_key
echo PASS
