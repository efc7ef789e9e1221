#!/usr/bin/env bash
# Cycling between ours and a stock display program that grabs images too (distort), switched by
# the framework every few seconds (xscreensaver-command -select, which ends the one running with
# SIGTERM, as a cycle does; random cycling would also pick from the framework's own list, which it
# merges into ours), with the desktop private so that every run of ours starts the framework's
# image helper, which loads a picture from the user's folder: no process the framework or our
# program started stays a zombie, none that our program started is left to a parent that never
# reaps (this machine's first process does not), and at the end nothing is left running.
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800
[ -x /usr/libexec/xscreensaver/distort ] || { echo "SKIP: distort is not installed"; exit 77; }
HACK_OTHER_PROGRAMS="  /usr/libexec/xscreensaver/distort -root \\n"
mkdir -p "$WORK/images"
"$VOREL_CONVERT" -size 640x400 xc:'#3060c0' "$WORK/images/picture.png"
chmod -R a+rX "$WORK/images"
HACK_GRAB_DESKTOP=False
HACK_PREFS="chooseRandomImages: True
imageDirectory: $WORK/images"
hack_framework_start -mode 6 -interval 50
hack_command -activate >/dev/null || vorel_e2e_fail "xscreensaver-command -activate failed"

# Zombies anywhere of our program, or of a helper of ours (the leader of its own process group,
# as ours starts it; a stock program's helper is in its program's group), that were not there
# before.
orphans() {
    local proc stat
    for proc in /proc/[0-9]*; do
        { read -r stat <"$proc/stat"; } 2>/dev/null || continue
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
look_for_zombies() {
    local now pid name
    now=$(hack_zombies; orphans)
    while read -r pid name; do
        [ -n "$pid" ] || continue
        [[ " $seen " == *" $pid "* ]] && vorel_e2e_fail "a zombie is left: $pid $name"
    done <<<"$now"
    seen=$(cut -d' ' -f1 <<<"$now" | tr '\n' ' ')
}
forked() { grep -ac 'forked "' "$WORK/xscreensaver.err"; }
for turn in 1 2 3 4 5 6; do
    # Ours (1) and distort (2: the framework counts from 1) by turns, each for a few seconds
    # once it has started.
    count=$(forked)
    hack_command -select $((turn % 2 + 1)) >/dev/null || vorel_e2e_fail "-select failed"
    deadline=$((SECONDS + 20))
    until [ "$(forked)" -gt "$count" ]; do
        [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "turn $turn: no program started"
        sleep 0.1
    done
    # A look goes through every process: on a loaded machine it takes a while by itself.
    look_for_zombies
    sleep 2
done
look_for_zombies
runs=$(grep -ac "^vorel-screensaver-hack: picture .* from the image helper" "$WORK/xscreensaver.err")
forks=$(grep -ac 'forked "' "$WORK/xscreensaver.err")
echo "programs started: $forks, of them ours with a picture: $runs"
[ "$runs" -ge 3 ] || vorel_e2e_fail "only $runs runs of ours took the helper's picture"
! grep -aq "^vorel-screensaver-hack: picture .* from the framework's screenshot" \
    "$WORK/xscreensaver.err" || vorel_e2e_fail "the desktop was shown with the switch off"
hack_command -deactivate >/dev/null
hack_blanking_ended -deactivate
hack_command -exit >/dev/null
deadline=$((SECONDS + 20))
until [ -z "$(hack_leftovers)" ]; do
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "left running: $(hack_leftovers)"
    sleep 0.1
done
# When the framework ends it signals the program it runs and exits without waiting for it, so
# that one is handed to the first process: reaping it is that process's work, not ours. What
# the framework started itself is left out here; whatever ours started must still be reaped.
started=" $(grep -ao 'forked "[^"]*" in pid [0-9]*' "$WORK/xscreensaver.err" | awk '{print $NF}' |
    tr '\n' ' ') "
left=$(orphans | while read -r pid name; do
    [[ $started == *" $pid "* ]] || echo "$pid $name"
done)
[ -z "$left" ] || vorel_e2e_fail "left unreaped: $left"
echo PASS
