#!/usr/bin/env bash
# Random cycling every 5 s among ours and stock display programs: no process the framework or
# our program started stays a zombie, and at the end nothing is left running.
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800
others=""
for program in slidescreen distort; do
    [ -x "/usr/libexec/xscreensaver/$program" ] &&
        others+="  /usr/libexec/xscreensaver/$program -root \\n\\"$'\n'
done
[ -n "$others" ] || { echo "SKIP: no stock display program is installed"; exit 77; }
HACK_OTHER_PROGRAMS=${others%\\$'\n'}
HACK_PREFS="mode: random
cycle: 0:00:05"
hack_framework_start -mode 6 -interval 50
hack_command -activate >/dev/null || vorel_e2e_fail "xscreensaver-command -activate failed"

# A zombie seen twice a second apart is one that nobody reaps.
seen=""
end=$((SECONDS + 40))
while [ "$SECONDS" -lt "$end" ]; do
    now=$(hack_zombies)
    while read -r pid name; do
        [ -n "$pid" ] || continue
        [[ " $seen " == *" $pid "* ]] && vorel_e2e_fail "a zombie is left: $pid $name"
    done <<<"$now"
    seen=$(cut -d' ' -f1 <<<"$now" | tr '\n' ' ')
    sleep 1
done
runs=$(grep -ac "^vorel-screensaver-hack: picture " "$WORK/xscreensaver.err")
forks=$(grep -ac 'forked "' "$WORK/xscreensaver.err")
echo "programs started: $forks, of them ours with a picture: $runs"
[ "$forks" -ge 5 ] || vorel_e2e_fail "the framework did not cycle: $forks programs in 40 s"
hack_command -deactivate >/dev/null
hack_command -exit >/dev/null
deadline=$((SECONDS + 20))
until [ -z "$(hack_leftovers)" ]; do
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "left running: $(hack_leftovers)"
    sleep 0.1
done
echo PASS
