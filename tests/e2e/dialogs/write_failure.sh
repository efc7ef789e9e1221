# "/c" when the settings cannot be stored: the message box says so, which file and why; the
# same goes to stderr, the old file is kept, and the run ends with a failure.
source "$(dirname "$0")/common.sh"

# The file's name taken by a folder: nothing can be renamed over it, even by root.
mkdir -p "$SETTINGS_FILE/inner"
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
[ -d "$SETTINGS_FILE" ] || vorel_e2e_fail "the folder in the file's place was touched"
[ ! -e "$SETTINGS_FILE.new" ] || vorel_e2e_fail "a half-written file was left behind"
echo "PASS"
