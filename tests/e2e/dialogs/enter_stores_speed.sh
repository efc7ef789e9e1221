# Typing into the speed box and pressing Enter stores the value; letters typed on the way are
# dropped. Alt+S puts the focus into the box with its whole text selected, so typing replaces it.
source "$(dirname "$0")/common.sh"

vorel_write_settings "$SETTINGS_FILE" 3 1 20 500
dialogs_start_settings
xdotool key alt+s
sleep 0.3
xdotool type --delay 40 '2x.-5'
xdotool key Return
vorel_e2e_expect_end 20
vorel_e2e_expect_file "$SETTINGS_FILE" ' 3 \r\n 250 \r\n 2000 \r\n 500 \r\n'
echo "PASS"
