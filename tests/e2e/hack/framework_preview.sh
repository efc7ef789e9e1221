#!/usr/bin/env bash
# The preview of the framework's own settings dialog: xscreensaver-settings runs the chosen
# program with its line from the programs list, -verbose and its pane's window
# ("--root -verbose --window-id 0x..."). The window named wins: the program draws into the pane
# and goes on, and the pane stays shown.
source "$(dirname "$0")/common.sh"
vorel_e2e_setup_screen "$1" 1280x800
command -v xscreensaver-settings >/dev/null || {
    echo "SKIP: xscreensaver-settings is not installed"
    exit 77
}
HACK_LINE="$HACK --root -verbose"
hack_framework_start
# Lighten screen, 20 % at once: a pane left to itself stays black.
mkdir -p "$XDG_CONFIG_HOME/vorel-screensaver"
printf ' 3 \r\n 2000 \r\n 2000 \r\n 50 \r\n' \
    >"$XDG_CONFIG_HOME/vorel-screensaver/Vorel_Screensaver_Config.cfg"
chown -R "$HACK_USER" "$XDG_CONFIG_HOME"

hack_as_user env HOME="$HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" DISPLAY="$DISPLAY" \
    xscreensaver-settings >"$WORK/settings.err" 2>&1 &
settings_pid=$!
vorel_e2e_at_exit 'kill -KILL "$settings_pid" 2>/dev/null; wait "$settings_pid" 2>/dev/null'

deadline=$((SECONDS + 30))
until line=$(hack_leftovers | grep -E '^[0-9]+ [^ ]*vorel-screensaver-hack .*--window-id'); do
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "the settings dialog started no preview"
    sleep 0.1
done
echo "the preview: ${line#* }"
[[ $line == *" --root -verbose --window-id "* ]] ||
    vorel_e2e_fail "the preview's line is not the framework's own: $line"
pane=$(sed -E 's/.*--window-id (0x[0-9a-fA-F]+).*/\1/' <<<"$line")
deadline=$((SECONDS + 30))
until grep -aq "^vorel-screensaver-hack: picture " "$WORK/settings.err"; do
    [ "$SECONDS" -lt "$deadline" ] ||
        vorel_e2e_fail "no picture in the pane: $(grep -a vorel "$WORK/settings.err")"
    sleep 0.1
done
geometry=$(xwininfo -id "$pane") || vorel_e2e_fail "the pane $pane is gone"
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
grep -aq "^vorel-screensaver-hack: picture ${width}x$height from " "$WORK/settings.err" ||
    vorel_e2e_fail "the picture is not of the pane's size ${width}x$height"
# The pane lightens and stays shown, with the program running in it.
deadline=$((SECONDS + 30))
while :; do
    vorel_screenshot "$WORK/shot.png"
    level=$("$VOREL_CONVERT" "$WORK/shot.png" -crop "1x1+$((x + width / 2))+$((y + height / 2))" \
        -format '%[fx:int(255*min(r,min(g,b)))]' info:)
    [ "$level" -lt 40 ] || break
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "the pane was not drawn into (level $level)"
    sleep 0.1
done
xwininfo -id "$pane" | grep -q "Map State: IsViewable" || vorel_e2e_fail "the pane is not shown"
grep -aE "^vorel-screensaver-hack: " "$WORK/settings.err" | grep -v ': picture ' &&
    vorel_e2e_fail "the program complained in the preview"
echo PASS
