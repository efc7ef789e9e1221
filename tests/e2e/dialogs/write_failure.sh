# "/c" when the settings cannot be stored: the message box says so, which file and why; the
# same goes to stderr, what was in the way is kept, and the run ends with a failure. A file that
# is there but cannot be read (a folder in its place) is not replaced by Esc at all.
source "$(dirname "$0")/common.sh"

# The file's name taken by a folder: it cannot be read, so Esc writes nothing and says nothing.
mkdir -p "$SETTINGS_FILE/inner"
dialogs_start_settings
xdotool key Escape
vorel_e2e_expect_end 20 0
! grep -q "vorel-screensaver" "$WORK/settings.err" ||
    vorel_e2e_fail "Esc over a folder complained: $(cat "$WORK/settings.err")"
[ -d "$SETTINGS_FILE/inner" ] || vorel_e2e_fail "the folder in the file's place was touched"
rm -r "$SETTINGS_FILE"

# The settings folder's name taken by a file: nothing can be made below it, even by root.
folder=$(dirname "$SETTINGS_FILE")
rmdir "$folder"
printf 'in the way' >"$folder"
dialogs_start_settings
xdotool key Escape
vorel_wait_window 'Error!' 20 || vorel_e2e_fail "no error box appeared"
box=$(xdotool search --onlyvisible --name '^Error!$' | head -n1)
xdotool windowfocus --sync "$box"
xdotool key Return
vorel_e2e_expect_end 20 1
grep -qF "An error occurred while writing the settings file" "$WORK/settings.err" &&
    grep -qF "$SETTINGS_FILE: " "$WORK/settings.err" ||
    vorel_e2e_fail "stderr does not name the file and the reason: $(cat "$WORK/settings.err")"
[ "$(grep -c 'vorel-screensaver:' "$WORK/settings.err")" -eq 1 ] ||
    vorel_e2e_fail "the failure is not one line on stderr: $(cat "$WORK/settings.err")"
vorel_e2e_expect_file "$folder" 'in the way'
[ -z "$(find "$(dirname "$folder")" -name '*.new*')" ] || vorel_e2e_fail "a half-written file was left behind"
echo "PASS"
