#!/usr/bin/env bash
# Random cycling every 5 s among ours and stock display programs, with the desktop private so that
# every run of ours starts the framework's image helper, which loads a picture from the user's
# folder (and starts its own loader for that): no process the framework or our program started
# stays a zombie, none of ours or our helper's is left to a parent that never reaps (this
# machine's first process does not), and at the end nothing is left running.
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800
others=""
for program in slidescreen distort; do
    [ -x "/usr/libexec/xscreensaver/$program" ] &&
        others+="  /usr/libexec/xscreensaver/$program -root \\n\\"$'\n'
done
[ -n "$others" ] || { echo "SKIP: no stock display program is installed"; exit 77; }
HACK_OTHER_PROGRAMS=${others%\\$'\n'}
mkdir -p "$WORK/images"
"$VOREL_CONVERT" -size 640x400 xc:'#3060c0' "$WORK/images/picture.png"
chmod -R a+rX "$WORK/images"
HACK_GRAB_DESKTOP=False
HACK_PREFS="mode: random
cycle: 0:00:05
chooseRandomImages: True
imageDirectory: $WORK/images"
hack_framework_start -mode 6 -interval 50
hack_command -activate >/dev/null || vorel_e2e_fail "xscreensaver-command -activate failed"

# Zombies anywhere of our program, or of a helper of ours (the leader of its own process group,
# as ours starts it; a stock program's helper is in its program's group), that were not there
# before.
orphans() {
    local proc stat
    for proc in /proc/[0-9]*; do
        stat=$({ cat "$proc/stat"; } 2>/dev/null) || continue
        set -- ${stat##*) }
        [ "$1" = Z ] || continue
        case "${stat%%) *}" in
            *"(vorel-screensav"*) ;;
            *"(xscreensaver-ge"*) [ "$3" = "${proc#/proc/}" ] || continue ;;
            *) continue ;;
        esac
        [[ " $before " == *" ${proc#/proc/} "* ]] || echo "${proc#/proc/} ${stat%%) *})"
    done
}
before=""
before=$(orphans | cut -d' ' -f1 | tr '\n' ' ')
# A zombie seen twice a second apart is one that nobody reaps.
seen=""
end=$((SECONDS + 40))
while [ "$SECONDS" -lt "$end" ]; do
    now=$(hack_zombies; orphans)
    while read -r pid name; do
        [ -n "$pid" ] || continue
        [[ " $seen " == *" $pid "* ]] && vorel_e2e_fail "a zombie is left: $pid $name"
    done <<<"$now"
    seen=$(cut -d' ' -f1 <<<"$now" | tr '\n' ' ')
    sleep 1
done
runs=$(grep -ac "^vorel-screensaver-hack: picture .* from the image helper" "$WORK/xscreensaver.err")
forks=$(grep -ac 'forked "' "$WORK/xscreensaver.err")
echo "programs started: $forks, of them ours with a picture: $runs"
[ "$forks" -ge 5 ] || vorel_e2e_fail "the framework did not cycle: $forks programs in 40 s"
[ "$runs" -ge 1 ] || vorel_e2e_fail "no run of ours took the helper's picture"
! grep -aq "^vorel-screensaver-hack: picture .* from the framework's screenshot" \
    "$WORK/xscreensaver.err" || vorel_e2e_fail "the desktop was shown with the switch off"
hack_command -deactivate >/dev/null
hack_command -exit >/dev/null
deadline=$((SECONDS + 20))
until [ -z "$(hack_leftovers)" ]; do
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "left running: $(hack_leftovers)"
    sleep 0.1
done
left=$(orphans)
[ -z "$left" ] || vorel_e2e_fail "left unreaped: $left"
echo PASS
