# The help button opens the help window modally, centred and of fixed size; Esc closes it, and
# the settings window goes on until its own Esc.
source "$(dirname "$0")/common.sh"

dialogs_start_settings
xdotool key alt+h
vorel_wait_window 'Vorel Screensaver Help' 20 || vorel_e2e_fail "no help window"
help=$(xdotool search --onlyvisible --name '^Vorel Screensaver Help$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$help")"
[ "$WIDTH x $HEIGHT" = "339 x 251" ] || vorel_e2e_fail "help window is $WIDTH x $HEIGHT"
# Centred on the 1024 x 768 screen (no window manager, so no frame).
[ $((X + WIDTH / 2 - 512)) -ge -2 ] && [ $((X + WIDTH / 2 - 512)) -le 2 ] &&
    [ $((Y + HEIGHT / 2 - 384)) -ge -2 ] && [ $((Y + HEIGHT / 2 - 384)) -le 2 ] ||
    vorel_e2e_fail "help window at $X,$Y is not centred"
xdotool windowfocus --sync "$help"
xdotool key Escape
for _ in $(seq 1 100); do
    vorel_window_visible 'Vorel Screensaver Help' || break
    sleep 0.05
done
! vorel_window_visible 'Vorel Screensaver Help' || vorel_e2e_fail "Esc left the help window open"
vorel_e2e_running || vorel_e2e_fail "closing help ended the settings run"
vorel_window_visible Settings || vorel_e2e_fail "the settings window went away"
xdotool windowfocus --sync "$DIALOGS_WINDOW"
xdotool key Escape
vorel_e2e_expect_end 20
vorel_e2e_expect_file "$SETTINGS_FILE" ' 6 \r\n 100 \r\n 2000 \r\n 1000 \r\n'
echo "PASS"
