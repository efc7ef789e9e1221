#!/usr/bin/env bash
# A picture program that dies right after it says it is ready is started again ever more slowly,
# not in a loop; the lock holds meanwhile, and SIGTERM still ends it.
source "$(dirname "$0")/common.sh"
mkdir -p "$WORK/bin"
cp "$VOREL_SAVER" "$WORK/bin/vorel-screensaver"
VOREL_SAVER="$WORK/bin/vorel-screensaver"
cat >"$WORK/bin/vorel-screensaver-ui" <<STANDIN
#!/bin/sh
echo started >>"$WORK/starts"
printf 'ready\n' >&4
exit 0
STANDIN
chmod +x "$WORK/bin/vorel-screensaver-ui"
starts() { if [ -f "$WORK/starts" ]; then wc -l <"$WORK/starts"; else echo 0; fi; }
start_locked
before=$(starts)
# The number of starts in a window of time is what is measured here.
sleep 10
count=$(($(starts) - before))
[ "$count" -ge 3 ] || vorel_e2e_fail "the picture program was given up: $count starts in 10 s"
[ "$count" -lt 15 ] || vorel_e2e_fail "the picture program was started $count times in 10 s"
expect_held "after the crash loop"
kill -TERM "$PROGRAM_PID"
vorel_e2e_expect_end 3 143
lock_pass
