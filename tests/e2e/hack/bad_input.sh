#!/usr/bin/env bash
# A strange command line, a window that does not exist or a display that cannot be opened: each
# ends the program at once with one line on standard error naming what was wrong, status 2 for
# the command line and 1 for what it met, never a crash. --help prints the usage and ends with 0.
source "$(dirname "$0")/common.sh"
vorel_xvfb_start "$1" 640x480 || vorel_e2e_fail "no X server on :$1"
unset XSCREENSAVER_WINDOW
# A screen this server does not have: no connection, and no other test's display touched.
nowhere=":$1.7"

# status|what stderr says|environment (name=value, or -)|arguments
cases=(
    "2|-mode 'x' is not a number|-|-mode x"
    "2|-mode '40000' is not a number from -32768 to 32767|-|--mode 40000"
    "2|-interval '1e3' is not a number|-|-interval 1e3"
    "2|-speed '400' is not a percentage from -327.68 to 327.67|-|-speed 400"
    "2|-max-deviation 'nan' is not a percentage|-|--max-deviation=nan"
    "2|-speed '' is not a percentage|-|-speed="
    "2|-interval needs a value|-|-mode 2 -interval"
    "2|unknown option '--frobnicate'|-|--frobnicate"
    "2|unexpected word 'stray'|-|-root stray"
    "2|-root takes no value|-|-root=1"
    "2|-window-id '0' is not a window id|-|-window-id 0"
    "2|-window-id '0x' is not a window id|-|-window-id 0x"
    "2|-window-id '12abc' is not a window id|-|-window-id 12abc"
    "2|-window-id '0x40000000' is not a window id|-|-window-id 0x40000000"
    # Beside -root the window named wins, as in the framework's preview: that window is sought.
    "1|there is no window 0x1fffff2|-|-root -window-id 0x1fffff2"
    "1|there is no window 0x1fffff3|-|--window-id 0x1fffff3 --root -verbose"
    "2|XSCREENSAVER_WINDOW 'junk' is not a window id|XSCREENSAVER_WINDOW=junk|-root"
    "1|there is no window 0x1fffff0|-|-window-id 0x1fffff0"
    "1|there is no window 0x1fffff1|XSCREENSAVER_WINDOW=33554417|"
    "1|cannot open the X display $nowhere|DISPLAY=$nowhere|-root"
    "1|cannot open the X display $nowhere|-|-display $nowhere"
)
failures=0
for case in "${cases[@]}"; do
    IFS='|' read -r status said environment arguments <<<"$case"
    # shellcheck disable=SC2086  # the arguments are words
    set -- $arguments
    [ "$environment" = - ] && environment=
    echo "case: ${environment:+$environment }$HACK $*"
    actual=0
    env $environment timeout 20 "$HACK" "$@" >"$WORK/out" 2>"$WORK/err" || actual=$?
    if [ "$actual" -ne "$status" ]; then
        echo "  status $actual, not $status: $(cat "$WORK/err")"
        failures=$((failures + 1))
    elif [ "$(wc -l <"$WORK/err")" -ne 1 ] || ! grep -qF -- "vorel-screensaver-hack: $said" "$WORK/err"; then
        echo "  standard error is not the one line expected ('$said'):"
        sed 's/^/    /' "$WORK/err"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] || vorel_e2e_fail "$failures of ${#cases[@]} cases"

status=0
"$HACK" --help >"$WORK/out" 2>"$WORK/err" || status=$?
[ "$status" -eq 0 ] && grep -q '^usage: vorel-screensaver-hack ' "$WORK/out" && [ ! -s "$WORK/err" ] ||
    vorel_e2e_fail "--help: status $status, $(cat "$WORK/out" "$WORK/err")"
echo PASS
