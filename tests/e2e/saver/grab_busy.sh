#!/usr/bin/env bash
# With another client holding the keyboard grab the saver says so on stderr; without password
# protection it then runs without the grab.
source "$(dirname "$0")/common.sh"
saver_setup_screen "$1" 1280x800
vorel_e2e_write_settings "$XDG_CONFIG_HOME" 0 1 20 1000

"$VOREL_TOOLS/vorel-hold-grab" >"$WORK/holder.out" &
holder=$!
for i in $(seq 1 100); do grep -q held "$WORK/holder.out" && break; sleep 0.05; done
grep -q held "$WORK/holder.out" || vorel_e2e_fail "the other client could not take the grab"

saver_start
grep -q "cannot grab the keyboard: another client holds it" "$WORK/stderr" || {
    cat "$WORK/stderr" >&2
    vorel_e2e_fail "the busy keyboard grab was not reported"
}
saver_running || vorel_e2e_fail "the unprotected saver did not run without the grab"
kill "$holder"
wait "$holder" 2>/dev/null
# Without the grab the saver still has the input focus, so a key still ends it.
xdotool key Escape
saver_expect_end 5
echo PASS
