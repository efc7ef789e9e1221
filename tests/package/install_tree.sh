#!/usr/bin/env bash
# "cmake --install" from the build folder into a scratch root (DESTDIR) puts every file where the
# README says, the menu entry and its icon included; then the build folder's uninstall.cmake, given
# that install's list, removes every file again and the program's own folders with them.
# Usage: install_tree.sh BUILD_DIR
set -uo pipefail
source "$VOREL_E2E_LIB"
build=$1
dest=$(mktemp -d /tmp/vorel-install-tree.XXXXXX)
# A component of its own writes a list of its own, so the build folder's install_manifest.txt (a
# real install's, which uninstall.cmake reads by default) is left alone.
manifest=$build/install_manifest_Unspecified.txt
trap 'rm -rf "$dest" "$manifest"' EXIT

DESTDIR=$dest cmake --install "$build" --component Unspecified --prefix /usr/local >"$dest.log" 2>&1 ||
    { cat "$dest.log"; rm -f "$dest.log"; vorel_e2e_fail "cmake --install failed"; }
rm -f "$dest.log"
for path in usr/local/bin/vorel-screensaver usr/local/libexec/vorel-screensaver/vorel-screensaver-ui \
    usr/local/libexec/xscreensaver/vorel-screensaver-hack; do
    [ -x "$dest/$path" ] || vorel_e2e_fail "no program /$path"
done
for path in etc/pam.d/vorel-screensaver usr/local/share/applications/vorel-screensaver.desktop \
    usr/local/share/icons/hicolor/scalable/apps/vorel-screensaver.svg \
    usr/local/share/icons/hicolor/48x48/apps/vorel-screensaver.png \
    usr/local/share/man/man1/vorel-screensaver.1.gz usr/local/share/doc/vorel-screensaver/copyright \
    usr/local/share/xscreensaver/config/vorel-screensaver-hack.xml; do
    [ -f "$dest/$path" ] || vorel_e2e_fail "no file /$path"
done
[ -s "$manifest" ] || vorel_e2e_fail "cmake --install wrote no list of what it installed"
while IFS= read -r path; do
    [ -e "$dest$path" ] || vorel_e2e_fail "the list names $path, which is not installed"
done <"$manifest"

DESTDIR=$dest cmake -DMANIFEST="$manifest" -P "$build/uninstall.cmake" >/dev/null ||
    vorel_e2e_fail "uninstall.cmake failed"
left=$(cd "$dest" && find . \( -type f -o -type l -o -name vorel-screensaver \))
[ -z "$left" ] || vorel_e2e_fail "left after uninstalling: $left"
# The shared folders stay: another program's files may live there.
[ -d "$dest/etc/pam.d" ] && [ -d "$dest/usr/local/bin" ] || vorel_e2e_fail "a shared folder was removed"
echo PASS
