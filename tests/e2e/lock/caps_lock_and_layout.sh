#!/usr/bin/env bash
# What the user should know before typing: the prompt says when Caps Lock is on, and names the
# layout in force when there is more than one, each as the server has it while the prompt is up
# (Caps Lock pressed, a second layout loaded). Seen here as the panel's height: a line under the
# field comes and goes.
source "$(dirname "$0")/common.sh"
typing_setup
lock_switch true
setxkbmap -layout us
password_is "pass1"
start_saver
expect_held "at the start"
ask_for_prompt_by_keys

# panel_height_becomes WHAT CHECK: within 10 s the panel's height passes CHECK (a test of $h).
panel_height_becomes() {
    local box x y w i
    for i in $(seq 1 50); do
        box=$(panel_box)
        if [ -n "$box" ]; then
            read -r x y w h <<<"$box"
            eval "$2" && return 0
        fi
        sleep 0.2
    done
    vorel_e2e_fail "$1: the panel is '${box:-gone}' (x y w h)"
}
panel_height_becomes "one layout, Caps Lock off" '[ "$h" -gt 100 ]'
plain=$h
keys CAPS
panel_height_becomes "Caps Lock on" '[ "$h" -gt "$plain" ]'
cp "$WORK/shot.png" "$WORK/caps-lock.png"
with_note=$h
keys CAPS
panel_height_becomes "Caps Lock off again" '[ "$h" -eq "$plain" ]'
setxkbmap -layout us,ru
panel_height_becomes "two layouts" '[ "$h" -eq "$with_note" ]'
cp "$WORK/shot.png" "$WORK/two-layouts.png"
# Caps Lock is off and the first layout in force: the password types as it always did.
unlock_with_keys AD10 AC01 AC02 AC02 AE01
lock_pass
