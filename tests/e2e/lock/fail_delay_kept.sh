#!/usr/bin/env bash
# Killing the picture process right after each wrong guess does not shorten PAM's fail delay: its
# replacement checks nothing before the delay is over, whether the process was lost after the
# refusal or in the middle of the check.
source "$(dirname "$0")/common.sh"
pam_fixture_copy
# Each check notes when it starts and when it ends; while $WORK/pause exists it stays a second in
# its start, so that a kill lands inside it.
cat >"$WORK/note-check.sh" <<NOTE
#!/bin/sh
echo "\$1 \$(date +%s%N)" >>"$WORK/checks"
[ "\$1" = start ] && [ -e "$WORK/pause" ] && sleep 1
exit 0
NOTE
chmod +x "$WORK/note-check.sh"
sed -i -e "1i auth optional $PAM_MODULES/pam_exec.so quiet $WORK/note-check.sh start" \
    -e "/^auth .*pam_matrix/a auth optional $PAM_MODULES/pam_exec.so quiet $WORK/note-check.sh end" \
    "$PAM_SERVICES/vorel-screensaver"
grep -q "note-check.sh end" "$PAM_SERVICES/vorel-screensaver" || vorel_e2e_fail "the fixture changed"
# A fail delay of 8 s, which PAM spreads by up to a quarter either way. The next check may start
# no sooner after the end of a refused one, or after the start of one whose process was lost. The
# notes come after the moments the lock counts from (a shell started from a large process, which
# on a busy machine takes most of a second), hence the slack; a replacement that forgot the delay
# checks within about two seconds, far below what is left.
sed -i 's/pam_faildelay.so delay=[0-9]*/pam_faildelay.so delay=8000000/' "$PAM_SERVICES/vorel-screensaver"
grep -q "delay=8000000" "$PAM_SERVICES/vorel-screensaver" || vorel_e2e_fail "the fixture has no fail delay"
LEAST_MS=$((8000 * 3 / 4))
SLACK_MS=1500

checks() { if [ -f "$WORK/checks" ]; then grep -c '^start' "$WORK/checks"; else echo 0; fi; }

# guess WHEN: wrong guesses are typed, as fast as a script can, until PAM checks one.
guess() {
    local before i
    before=$(checks)
    for i in $(seq 1 120); do
        [ "$(checks)" -gt "$before" ] && return 0
        xdotool type --delay 10 "$WRONG"
        xdotool key Return
    done
    [ "$(checks)" -gt "$before" ] || vorel_e2e_fail "no guess was checked ($1)"
}

# guess_and_kill after-refusal|during-check: a guess, then the picture process is killed.
guess_and_kill() {
    local pid i
    pid=$(picture_pid)
    [ -n "$pid" ] || vorel_e2e_fail "no picture process to guess in"
    if [ "$1" = during-check ]; then touch "$WORK/pause"; else rm -f "$WORK/pause"; fi
    guess "$1"
    if [ "$1" = after-refusal ]; then
        for i in $(seq 1 100); do
            [ "$(tail -n1 "$WORK/checks" | cut -d' ' -f1)" = end ] && break
            sleep 0.05
        done
        # Pacing, not a condition: the refusal has long been reported after this.
        sleep 0.3
    fi
    kill -KILL "$pid"
    wait_replaced "$pid" || vorel_e2e_fail "the picture process was not replaced ($1)"
}

start_locked
ask_for_prompt
for how in after-refusal during-check after-refusal during-check after-refusal; do
    guess_and_kill "$how"
done
rm -f "$WORK/pause"
# One more guess, to time the gap after the last kill.
guess "after the last kill"
awk -v least=$((LEAST_MS - SLACK_MS)) '
    $1 == "start" && n > 0 {
        gap = ($2 - from) / 1000000
        if (gap < least) { printf "check %d started %d ms after the %s of the one before\n", n + 1, gap, what; bad = 1 }
    }
    $1 == "start" { n++; from = $2; what = "start" }
    $1 == "end" { from = $2; what = "end" }
    END { exit bad }' "$WORK/checks" >"$WORK/gaps.log" ||
    vorel_e2e_fail "a restart shortened the fail delay: $(cat "$WORK/gaps.log")"
expect_held "after the guesses"
# The right password, once the delay allows it.
for i in $(seq 1 60); do
    vorel_e2e_running || break
    xdotool type --delay 10 "$RIGHT"
    xdotool key Return
    sleep 0.2
done
vorel_e2e_expect_end 5
lock_pass
