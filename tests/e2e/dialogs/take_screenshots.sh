# Not a test: refreshes docs/images/settings.png and docs/images/help.png from the real windows.
#   VOREL_SAVER=build/linux/vorel-screensaver VOREL_E2E_LIB=tests/e2e/lib.sh \
#       bash tests/e2e/dialogs/take_screenshots.sh 105 docs/images
source "$(dirname "$0")/common.sh"
out=${2:?second argument: the folder for the pictures}
mkdir -p "$out"

# Crops one window out of a screenshot of the root.
shoot() {
    local window=$1 file=$2
    eval "$(xdotool getwindowgeometry --shell "$window")"
    "$VOREL_IMPORT" -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$file"
}

dialogs_start_settings
sleep 0.5
shoot "$DIALOGS_WINDOW" "$out/settings.png"
xdotool key alt+h
vorel_wait_window 'Vorel Screensaver Help' 20 || vorel_e2e_fail "no help window"
sleep 0.5
shoot "$(xdotool search --onlyvisible --name '^Vorel Screensaver Help$' | head -n1)" "$out/help.png"
xdotool key Escape
sleep 0.3
xdotool windowfocus --sync "$DIALOGS_WINDOW"
xdotool key Escape
vorel_e2e_expect_end 20
echo "pictures in $out"
