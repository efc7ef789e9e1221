# "/c" with no settings file, then Esc: the file holds exactly the four defaults.
source "$(dirname "$0")/common.sh"

[ ! -e "$SETTINGS_FILE" ] || vorel_e2e_fail "a settings file is there before the run"
dialogs_start_settings
read -r width height < <(xdotool getwindowgeometry --shell "$DIALOGS_WINDOW" |
    awk -F= '/^WIDTH/ {w = $2} /^HEIGHT/ {h = $2} END {print w, h}')
[ "$width x $height" = "213 x 202" ] || vorel_e2e_fail "window is $width x $height, not 213 x 202"
xdotool key Escape
vorel_e2e_expect_end 20
vorel_e2e_expect_file "$SETTINGS_FILE" ' 6 \r\n 100 \r\n 2000 \r\n 1000 \r\n'
echo "PASS"
