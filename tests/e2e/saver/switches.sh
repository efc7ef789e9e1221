#!/usr/bin/env bash
# "/p" and unknown switches end at once: no window is created or mapped and no settings file is
# read or written, with or without a display.
source "$(dirname "$0")/common.sh"
vorel_xvfb_start "$1" 640x480 || vorel_e2e_fail "no X server"

for switch in "/p" "/P 1234" "/p:5678" "/x" "hello"; do
    echo "switch '$switch'"
    xev -root -event substructure >"$WORK/xev.log" 2>&1 &
    xev_pid=$!
    sleep 0.3
    timeout 5 "$VOREL_SAVER" $switch
    status=$?
    sleep 0.3
    kill "$xev_pid"
    wait "$xev_pid" 2>/dev/null
    [ "$status" -eq 0 ] || vorel_e2e_fail "'$switch' exited with $status"
    grep -qE "CreateNotify|MapNotify" "$WORK/xev.log" &&
        vorel_e2e_fail "'$switch' created or mapped a window"
    # Without a display a program that opened a window would fail: these must not even try.
    env -u DISPLAY timeout 5 "$VOREL_SAVER" $switch ||
        vorel_e2e_fail "'$switch' without a display exited with $?"
    found=$(find "$XDG_CONFIG_HOME" "$HOME" -mindepth 1 | head -1)
    [ -z "$found" ] || vorel_e2e_fail "'$switch' created $found"
done
# --help and --version answer on standard output and end, with or without a display.
for request in --help --version; do
    env -u DISPLAY timeout 5 "$VOREL_SAVER" "$request" >"$WORK/stdout" 2>"$WORK/stderr" ||
        vorel_e2e_fail "'$request' exited with $?"
    [ -s "$WORK/stdout" ] && [ ! -s "$WORK/stderr" ] || vorel_e2e_fail "'$request' printed nothing or to stderr"
done
grep -qx "vorel-screensaver [0-9]*\.[0-9]*\.[0-9]*" "$WORK/stdout" ||
    vorel_e2e_fail "--version printed: $(cat "$WORK/stdout")"
"$VOREL_SAVER" --help | grep -q "^Usage: vorel-screensaver" || vorel_e2e_fail "--help shows no usage"
# A word in the form of an option that is not ours (a typo in an idle tool's line) is an error
# that names it, on stderr, with status 2; so are --help and --version with more words.
while IFS='|' read -r named line; do
    # shellcheck disable=SC2086
    env -u DISPLAY timeout 5 "$VOREL_SAVER" $line >"$WORK/stdout" 2>"$WORK/stderr"
    status=$?
    [ "$status" -eq 2 ] || vorel_e2e_fail "'$line' exited with $status, not 2"
    [ ! -s "$WORK/stdout" ] || vorel_e2e_fail "'$line' printed to stdout: $(cat "$WORK/stdout")"
    [ "$(wc -l <"$WORK/stderr")" -eq 1 ] && grep -qF -- "'$named'" "$WORK/stderr" &&
        grep -qF -- "--help" "$WORK/stderr" ||
        vorel_e2e_fail "'$line' did not say what was wrong in one line: $(cat "$WORK/stderr")"
done <<'CASES'
--lock|--lock
-s|-s
-h|-h
-V|-V
--VERSION|--VERSION
extra|--version extra
--version|--help --version
-|-
CASES
# --which-run names what a command line would run, by the program's own rule, and runs nothing;
# for the saver, whether it locks and why follows in brackets.
while IFS='|' read -r expected switch; do
    # shellcheck disable=SC2086
    said=$(env -u DISPLAY timeout 5 "$VOREL_SAVER" --which-run $switch) ||
        vorel_e2e_fail "--which-run '$switch' exited with $?"
    [ "${said%% (*}" = "$expected" ] || vorel_e2e_fail "--which-run '$switch' said '$said', not '$expected'"
done <<'CASES'
saver|
saver|/s
saver|/S
saver|/saver now
settings|/c
settings|/C 123
settings|/config
change-password|/a
change-password|/A 4711
end|/p
end|/p 1234
end|/
error|-s
error|--lock
end|hello
help|--help
version|--version
error|--help --version
CASES
said=$("$VOREL_SAVER" --which-run "  /S  ")
[ "${said%% (*}" = saver ] || vorel_e2e_fail "--which-run: blanks around /S count"
# Asked of a saver line, --which-run reads the desktop's lock setting, and dconf keeps its
# cache of the user's database as it does for every reader; nothing else may appear.
found=$(find "$XDG_CONFIG_HOME" "$HOME" -mindepth 1 -not -path "$HOME/.cache" \
    -not -path "$HOME/.cache/dconf" -not -path "$HOME/.cache/dconf/user" | head -1)
[ -z "$found" ] || vorel_e2e_fail "--help, --version or --which-run created $found"
# The runs that need a screen say so and fail cleanly when there is none, instead of aborting.
for switch in "" "/s" "/c"; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$VOREL_SAVER" $switch \
        2>"$WORK/stderr"
    status=$?
    [ "$status" -eq 1 ] || vorel_e2e_fail "'$switch' without a display exited with $status"
    grep -q "cannot connect to the X display" "$WORK/stderr" ||
        vorel_e2e_fail "'$switch' without a display did not say why"
done
echo PASS
