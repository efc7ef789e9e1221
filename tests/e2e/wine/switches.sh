#!/usr/bin/env bash
# "/p" (with or without a window number) and unknown switches end at once: no window, no settings
# file. "/a" hands over to the system's password change (a stub under Wine) and ends. "/c" then
# Esc writes the default settings, byte for byte, beside the executable.
source "$(dirname "$0")/common.sh"
wine_start_on_display "$1" 800x600

windows_of_program() { xdotool search --class vorel_screensaver 2>/dev/null | wc -l; }

for switch in "/p" "/p 1234" "/P" "-s" "/x" "/a 1234"; do
    echo "switch \"$switch\""
    wine_start $switch
    vorel_e2e_expect_end 15
    [ ! -e "$SETTINGS_FILE" ] || vorel_e2e_fail "\"$switch\" wrote a settings file"
    [ "$(windows_of_program)" -eq 0 ] || vorel_e2e_fail "\"$switch\" showed a window"
done

echo "switch /c, then Esc"
wine_start /c
vorel_wait_window Settings 20 || vorel_e2e_fail "the settings dialog did not appear"
sleep 0.5
xdotool key Escape
vorel_e2e_expect_end 10
vorel_e2e_expect_file "$SETTINGS_FILE" ' 6 \r\n 100 \r\n 2000 \r\n 1000 \r\n' "/c, then Esc"
echo PASS
