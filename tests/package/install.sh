#!/usr/bin/env bash
# As root (CI is): installs the package with apt, runs the installed program, opens the settings
# as the desktop's menu entry starts them, then locks the
# screen for a throwaway local user with a known password, through the system's real PAM stack
# (common-auth, pam_unix and its unix_chkpwd helper): a wrong password keeps the saver running,
# the right one ends it. The package and the user are removed again whatever happens.
# Usage: install.sh DIR DISPLAY   (DIR: the folder build.sh filled). Status 77: skipped.
set -uo pipefail
source "$VOREL_E2E_LIB"
[ "$(id -u)" -eq 0 ] || { echo "SKIP: installing needs root"; exit 77; }
command -v apt-get >/dev/null && command -v useradd >/dev/null || { echo "SKIP: no apt-get"; exit 77; }
if dpkg-query -W -f='${Status}' vorel-screensaver 2>/dev/null | grep -q "install ok installed"; then
    echo "SKIP: vorel-screensaver is installed on this machine; it is left as it is"
    exit 77
fi
deb=$(ls "$1"/vorel-screensaver_*_*.deb)
DISPLAY_NUMBER=$2
USER_NAME=vorel-pam-probe
RIGHT="Vr-pam-right-7Qx"
WRONG="Vr-pam-wrong-3Kp"
WIDTH=1280
HEIGHT=800
WORK=$(mktemp -d /tmp/vorel-package.XXXXXX)
chmod 755 "$WORK"
installed=false
user_made=false
saver=""

cleanup() {
    if [ "$user_made" = true ]; then
        pkill -KILL -u "$USER_NAME" 2>/dev/null
        sleep 0.2
        userdel -r "$USER_NAME" >/dev/null 2>&1
    fi
    [ -n "$saver" ] && wait "$saver" 2>/dev/null
    vorel_xvfb_stop
    [ "$installed" = true ] && DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq vorel-screensaver >/dev/null 2>&1
    rm -rf "$WORK"
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$(realpath "$deb")" >"$WORK/apt.log" 2>&1 ||
    { cat "$WORK/apt.log"; vorel_e2e_fail "apt-get cannot install the package"; }
installed=true
[ "$(/usr/bin/vorel-screensaver --version)" = "vorel-screensaver $VOREL_VERSION" ] ||
    vorel_e2e_fail "/usr/bin/vorel-screensaver --version: $(/usr/bin/vorel-screensaver --version 2>&1)"
[ -x /usr/libexec/vorel-screensaver/vorel-screensaver-ui ] || vorel_e2e_fail "no picture program"

# The throwaway user, its own lock setting, and the screen.
id "$USER_NAME" >/dev/null 2>&1 && vorel_e2e_fail "a user $USER_NAME exists already"
useradd -m -s /bin/sh "$USER_NAME" || vorel_e2e_fail "cannot create the user"
user_made=true
echo "$USER_NAME:$RIGHT" | chpasswd || vorel_e2e_fail "cannot set the password"
home=$(getent passwd "$USER_NAME" | cut -d: -f6)
as_user() {
    runuser -u "$USER_NAME" -- env -i HOME="$home" USER="$USER_NAME" LOGNAME="$USER_NAME" \
        PATH=/usr/bin:/bin DISPLAY=":$DISPLAY_NUMBER" XDG_CONFIG_HOME="$home/.config" \
        GSETTINGS_BACKEND=keyfile "$@"
}
as_user gsettings set org.gnome.desktop.screensaver lock-enabled true ||
    vorel_e2e_fail "cannot switch locking on for the user"
vorel_xvfb_start "$DISPLAY_NUMBER" "${WIDTH}x${HEIGHT}" || vorel_e2e_fail "no X server"
"$VOREL_TOOLS/vorel-sample-desktop" "$WIDTH" "$HEIGHT" "$WORK/sample.png"
vorel_show_desktop "$WORK/sample.png" || vorel_e2e_fail "no desktop"

# The menu entry's command line, as a menu runs it, opens the settings window; Esc closes it.
entry=/usr/share/applications/vorel-screensaver.desktop
[ -f "$entry" ] || vorel_e2e_fail "no menu entry $entry"
read -r -a command <<<"$(sed -n 's/^Exec=//p' "$entry")"
as_user "${command[@]}" >"$WORK/settings.out" 2>"$WORK/settings.err" &
settings=$!
vorel_wait_window Settings 20 || vorel_e2e_fail "the menu entry's '${command[*]}' showed no Settings window"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Settings$' | head -n1)" ||
    vorel_e2e_fail "cannot focus the Settings window"
xdotool key Escape
vorel_e2e_expect_exit "$settings" 20 0

as_user /usr/bin/vorel-screensaver >"$WORK/saver.out" 2>"$WORK/saver.err" &
saver=$!
vorel_wait_window "Vorel Screensaver" 15 || { cat "$WORK/saver.err"; vorel_e2e_fail "the saver did not start"; }
[ -n "$(pgrep -u "$USER_NAME" -f /usr/bin/vorel-screensaver)" ] || vorel_e2e_fail "the saver does not run as the user"

# The prompt's panel has a fixed colour at a point of its left margin.
prompt_shown() {
    vorel_screenshot "$WORK/shot.png"
    [ "$(vorel_pixel $((WIDTH / 2 - 200)) $((HEIGHT / 2)) "$WORK/shot.png")" = "30 34 40" ]
}
wait_prompt() {
    local i
    for i in $(seq 1 50); do prompt_shown && return 0; sleep 0.1; done
    return 1
}
sleep 0.5
xdotool key Shift_L
wait_prompt || vorel_e2e_fail "no prompt came up"
xdotool type --delay 20 "$WRONG"
xdotool key Return
sleep 4  # pam_unix's fail delay of about two seconds, and the refusal shown
kill -0 "$saver" 2>/dev/null || vorel_e2e_fail "a wrong password ended the saver"
for i in $(seq 1 50); do prompt_shown || break; sleep 0.1; done
xdotool key Shift_L
wait_prompt || vorel_e2e_fail "no prompt after the refusal"
xdotool type --delay 20 "$RIGHT"
xdotool key Return
vorel_e2e_expect_exit "$saver" 10 0
saver=""
vorel_window_visible "Vorel Screensaver" && vorel_e2e_fail "the cover is still up"
for f in "$WORK/saver.out" "$WORK/saver.err"; do
    grep -qF -e "$RIGHT" -e "$WRONG" "$f" && vorel_e2e_fail "a password was written to $(basename "$f")"
done
echo PASS
