#!/usr/bin/env bash
# frmSettings under Wine, driven from the keyboard and checked through the file it saves: access
# keys (Alt+M lands on the speed box), select-all on focus, the typed-character filter, the clamp
# on focus loss, Enter as OK before any clamp, Default, Cancel, the help window and its Esc, and
# the message box when the file cannot be written.
source "$(dirname "$0")/common.sh"
wine_start_on_display "$1" 800x600

# settings_run EXPECTED_BYTES KEYS...: one settings run; each KEYS argument is one xdotool step
# ("key ..." or "type ...").
settings_run() {
    local expected=$1
    shift
    wine_start /c
    vorel_wait_window Settings 20 || vorel_e2e_fail "the settings dialog did not appear"
    sleep 0.5
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Settings$' | head -1)" 2>/dev/null
    local step
    for step in "$@"; do
        # shellcheck disable=SC2086
        xdotool $step
        sleep 0.25
    done
    vorel_e2e_expect_end 10
    vorel_e2e_expect_file "$SETTINGS_FILE" "$expected" "$*"
}

echo "filter, select-all, access keys, clamp, Enter"
vorel_write_settings "$SETTINGS_FILE" 4 1 20 1000
# Alt+S selects the speed text, so typing replaces it; letters and the minus sign are dropped.
# Leaving the box for Alt+D clamps 150 to 100. Alt+M goes to the speed box (not to the list),
# whose text is selected again and replaced by 7. Enter takes the boxes as they are.
settings_run ' 4 \r\n 700 \r\n 3350 \r\n 250 \r\n' \
    "key alt+s" "type 1a5-0" "key alt+d" "type 33.5.7" "key alt+r" "type 25x0" \
    "key alt+m" "type 7" "key Return"

echo "Enter before the box loses the focus: no clamp"
settings_run ' 4 \r\n 15000 \r\n 3350 \r\n 250 \r\n' "key alt+s" "type 150" "key Return"

echo "the clamp on focus loss, then Ok by its access key"
settings_run ' 4 \r\n 10000 \r\n 3350 \r\n 250 \r\n' "key alt+s" "type 150" "key Tab" "key alt+o"

echo "Ok's access key straight from the box: the focus moves to Ok first, so the box is clamped"
settings_run ' 4 \r\n 10000 \r\n 3350 \r\n 250 \r\n' "key alt+s" "type 150" "key alt+o"

echo "Default keeps the mode"
settings_run ' 4 \r\n 100 \r\n 2000 \r\n 1000 \r\n' "key alt+e" "key Return"

echo "Cancel after editing saves what was loaded"
vorel_write_settings "$SETTINGS_FILE" 5 2.5 30 300
settings_run ' 5 \r\n 250 \r\n 3000 \r\n 300 \r\n' "key alt+s" "type 9" "key alt+c"

echo "the mode list, fifth in the tab order after Ok, Cancel, Help/about and the deviation box"
settings_run ' 1 \r\n 250 \r\n 3000 \r\n 300 \r\n' "key Tab" "key Tab" "key Tab" "key Tab" \
    "key Home" "key Down" "key Return"

echo "the help window: Esc closes it, the dialog goes on"
wine_start /c
vorel_wait_window Settings 20 || vorel_e2e_fail "the settings dialog did not appear"
sleep 0.5
xdotool key alt+h
vorel_wait_window "Vorel Screensaver Help" 10 || vorel_e2e_fail "the help window did not open"
sleep 0.5
vorel_screenshot "$WORK/help.png"
xdotool key Escape
sleep 0.7
! vorel_window_visible "Vorel Screensaver Help" || vorel_e2e_fail "Esc did not close the help window"
vorel_e2e_running || vorel_e2e_fail "Esc in the help window ended the settings run"
xdotool key alt+h
vorel_wait_window "Vorel Screensaver Help" 10 || vorel_e2e_fail "the help window did not open again"
sleep 0.3
xdotool key alt+c  # Close
sleep 0.7
! vorel_window_visible "Vorel Screensaver Help" || vorel_e2e_fail "Close did not close the help window"
xdotool key Escape
vorel_e2e_expect_end 10

echo "a file that cannot be written: the error box, then a normal end"
rm -f "$SETTINGS_FILE"
mkdir "$SETTINGS_FILE"  # a folder in the file's place: opening it for writing fails
wine_start /c
vorel_wait_window Settings 20 || vorel_e2e_fail "the settings dialog did not appear"
sleep 0.5
# A file that could not be read is replaced only by what the user chose: a speed typed, then OK.
xdotool key alt+s
sleep 0.25
xdotool type 15
sleep 0.25
xdotool key Return
vorel_wait_window "Error!" 10 || vorel_e2e_fail "no error message box"
sleep 0.3
xdotool key Return
vorel_e2e_expect_end 10
echo PASS
