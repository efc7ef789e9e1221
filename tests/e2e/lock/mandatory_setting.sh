#!/usr/bin/env bash
# The administrator's mandatory value counts, whatever the user's own settings say.
source "$(dirname "$0")/common.sh"
lock_switch false
db="$WORK/dconf"
mkdir -p "$db/site.d/locks" "$WORK/runtime"
chmod 700 "$WORK/runtime"
printf '[org/gnome/desktop/screensaver]\nlock-enabled=true\n' >"$db/site.d/00-lock"
printf '/org/gnome/desktop/screensaver/lock-enabled\n' >"$db/site.d/locks/lock"
dconf compile "$db/site" "$db/site.d" || vorel_e2e_fail "cannot compile the dconf database"
printf 'user-db:user\nfile-db:%s\n' "$db/site" >"$db/profile"
export GSETTINGS_BACKEND=dconf DCONF_PROFILE="$db/profile" XDG_RUNTIME_DIR="$WORK/runtime"
[ "$(gsettings get org.gnome.desktop.screensaver lock-enabled)" = true ] ||
    vorel_e2e_fail "the fixture does not make the value mandatory"
setup_screen
start_saver
expect_held "mandatory lock"
unlock
lock_pass
