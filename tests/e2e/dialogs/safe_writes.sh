# "/c" and the settings file's neighbours, run as a user whose file modes count (as "nobody" when
# the tests run as root):
# - a file that is there but cannot be read (mode 000): Esc leaves it as it was, bytes and mode;
# - a link planted under the name the save once wrote through: OK writes the file, never the
#   link's target, and the file keeps its mode (0600);
# - a settings file that is a link (to a file kept elsewhere): OK writes that file, the link stays.
source "$(dirname "$0")/common.sh"
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    user=nobody
else
    as_user=()
    user=$(id -un)
fi
chmod 755 "$WORK"
"${as_user[@]}" test -x "$VOREL_SAVER" || {
    echo "SKIP: $user cannot run $VOREL_SAVER"
    exit 77
}
folder=$(dirname "$SETTINGS_FILE")
mkdir -p "$folder"
chown -R "$user" "$HOME" "$XDG_CONFIG_HOME"

# settings_as_user KEY: "/c" as that user, the key pressed in the dialog; status 0 expected.
settings_as_user() {
    vorel_e2e_run settings "${as_user[@]}" env HOME="$HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" \
        "$VOREL_SAVER" /c
    vorel_wait_window Settings 20 || vorel_e2e_fail "the Settings window did not appear"
    local window
    window=$(xdotool search --onlyvisible --name '^Settings$' | head -n1)
    xdotool windowfocus --sync "$window" || vorel_e2e_fail "cannot focus the window"
    xdotool key "$1"
    vorel_e2e_expect_end 20 0
}
mode_of() { stat -c %a "$1"; }

echo "Esc over a file that cannot be read"
printf ' 1 \r\n 250 \r\n 3000 \r\n 20 \r\n' >"$SETTINGS_FILE"
chown "$user" "$SETTINGS_FILE"
chmod 000 "$SETTINGS_FILE"
settings_as_user Escape
[ "$(mode_of "$SETTINGS_FILE")" = 0 ] || vorel_e2e_fail "its mode became $(mode_of "$SETTINGS_FILE")"
vorel_e2e_expect_file "$SETTINGS_FILE" ' 1 \r\n 250 \r\n 3000 \r\n 20 \r\n'

echo "OK beside a planted link, the file's mode 0600"
chmod 600 "$SETTINGS_FILE"
printf 'not yours\n' >"$WORK/victim"
chown "$user" "$WORK/victim"
ln -s "$WORK/victim" "$SETTINGS_FILE.new"
settings_as_user Return
vorel_e2e_expect_file "$SETTINGS_FILE" ' 1 \r\n 250 \r\n 3000 \r\n 20 \r\n'
[ "$(mode_of "$SETTINGS_FILE")" = 600 ] || vorel_e2e_fail "its mode became $(mode_of "$SETTINGS_FILE")"
vorel_e2e_expect_file "$WORK/victim" 'not yours\n'
[ -L "$SETTINGS_FILE.new" ] || vorel_e2e_fail "the planted link was replaced"
[ "$(find "$folder" -name '*.new.*' | wc -l)" -eq 0 ] || vorel_e2e_fail "a temporary file was left"

echo "OK on a settings file that is a link"
rm "$SETTINGS_FILE.new"
mkdir -p "$HOME/dotfiles"
printf ' 2 \r\n 300 \r\n 1500 \r\n 40 \r\n' >"$HOME/dotfiles/vorel.cfg"
rm "$SETTINGS_FILE"
chown -R "$user" "$HOME/dotfiles"
"${as_user[@]}" ln -s "$HOME/dotfiles/vorel.cfg" "$SETTINGS_FILE"
settings_as_user Return
[ -L "$SETTINGS_FILE" ] || vorel_e2e_fail "the link was replaced by a file"
vorel_e2e_expect_file "$HOME/dotfiles/vorel.cfg" ' 2 \r\n 300 \r\n 1500 \r\n 40 \r\n'
echo "PASS"
