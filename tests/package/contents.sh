#!/usr/bin/env bash
# What the Debian package holds: the two programs where users and the saver find them (the picture
# program unreadable to its users), the PAM service as a conffile that includes the system's common
# rules, the settings' menu entry (valid, starting the settings) and its icon, the compressed manual
# page (rendered without a warning), the copyright and changelog; and lintian finds no error, and
# nothing about that mode that the package's override does not explain.
# Usage: contents.sh DIR   (the folder build.sh filled)
set -uo pipefail
source "$VOREL_E2E_LIB"
deb=$(ls "$1"/vorel-screensaver_*_*.deb)
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
[ "$(basename "$deb")" = "vorel-screensaver_${version}_${arch}.deb" ] ||
    vorel_e2e_fail "unexpected file name $(basename "$deb")"
[ "$version" = "$VOREL_VERSION" ] || vorel_e2e_fail "version $version, not $VOREL_VERSION"

root=$(mktemp -d)
control=$(mktemp -d)
trap 'rm -rf "$root" "$control"' EXIT
dpkg-deb -x "$deb" "$root"
dpkg-deb -e "$deb" "$control"
for path in usr/bin/vorel-screensaver usr/libexec/vorel-screensaver/vorel-screensaver-ui \
    usr/libexec/vorel-screensaver/vorel-screensaver-wayland \
    usr/libexec/xscreensaver/vorel-screensaver-hack; do
    [ -x "$root/$path" ] || vorel_e2e_fail "no program /$path"
done
# The program that holds the typed password can be run but not read by its users, so the kernel
# starts it not dumpable; it is root's, as everything in the package.
listing=$(dpkg-deb -c "$deb")
for program in vorel-screensaver-ui vorel-screensaver-wayland; do
    grep -Eq "^-rwx--x--x root/root .* \./usr/libexec/vorel-screensaver/$program\$" <<<"$listing" ||
        vorel_e2e_fail "$program is not root's with mode 0711: $(grep "$program" <<<"$listing")"
done
[ -f "$root/usr/share/lintian/overrides/vorel-screensaver" ] || vorel_e2e_fail "no lintian override"
# The display program where XScreenSaver finds it, its option file where xscreensaver-settings
# reads it, and that file the same as the one the option file's test checks.
cmp -s "$root/usr/share/xscreensaver/config/vorel-screensaver-hack.xml" "$VOREL_HACK_XML" ||
    vorel_e2e_fail "no option file /usr/share/xscreensaver/config/vorel-screensaver-hack.xml as in the source"
grep -Eq '^-rwxr-xr-x root/root .* \./usr/libexec/xscreensaver/vorel-screensaver-hack$' <<<"$listing" ||
    vorel_e2e_fail "the display program is not root's with mode 0755"
for path in etc/pam.d/vorel-screensaver usr/share/man/man1/vorel-screensaver.1.gz \
    usr/share/doc/vorel-screensaver/copyright usr/share/doc/vorel-screensaver/changelog.gz; do
    [ -f "$root/$path" ] || vorel_e2e_fail "no file /$path"
done
grep -qx /etc/pam.d/vorel-screensaver "$control/conffiles" || vorel_e2e_fail "the PAM service is no conffile"
for rules in common-auth common-account common-password; do
    grep -qx "@include $rules" "$root/etc/pam.d/vorel-screensaver" ||
        vorel_e2e_fail "the PAM service does not include $rules"
done
# The menu entry: valid by the desktop entry rules, starting the packaged program with a switch
# that program itself reads as the settings, under an icon the package puts into hicolor, each
# picture in the folder of its own size.
desktop=$root/usr/share/applications/vorel-screensaver.desktop
[ -f "$desktop" ] || vorel_e2e_fail "no menu entry /usr/share/applications/vorel-screensaver.desktop"
command -v desktop-file-validate >/dev/null ||
    vorel_e2e_fail "desktop-file-validate is missing (package desktop-file-utils)"
problems=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$problems" ] ||
    vorel_e2e_fail "desktop-file-validate: $problems"
entry() { sed -n "s/^$1=//p" "$desktop"; }
read -r program switches <<<"$(entry Exec)"
[ -x "$root/usr/bin/$program" ] || vorel_e2e_fail "the menu entry starts $program, which the package lacks"
# shellcheck disable=SC2086  # the switches are words, as the menu passes them
run=$("$root/usr/bin/$program" --which-run $switches) || vorel_e2e_fail "--which-run $switches failed"
[ "$run" = settings ] || vorel_e2e_fail "the menu entry's '$program $switches' runs $run, not the settings"
icon=$(entry Icon)
[ -n "$icon" ] || vorel_e2e_fail "the menu entry has no icon"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || vorel_e2e_fail "no scalable icon $icon.svg"
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" || vorel_e2e_fail "$icon.svg is no SVG"
pictures=0
for picture in "$root"/usr/share/icons/hicolor/*x*/apps/"$icon".png; do
    [ -f "$picture" ] || continue
    size=$(basename "$(dirname "$(dirname "$picture")")")
    file "$picture" | grep -q "PNG image data, ${size/x/ x }," ||
        vorel_e2e_fail "$(file "$picture" | sed "s|$root||"), not $size"
    pictures=$((pictures + 1))
done
[ "$pictures" -gt 0 ] || vorel_e2e_fail "no PNG icon $icon.png for menus without SVG"
# The libraries the programs need are dependencies, worked out from the programs themselves.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libxcb1 libpam0g libwayland-client0 libxkbcommon0; do
    grep -q "$library" <<<"$depends" || vorel_e2e_fail "$library missing from Depends: $depends"
done
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -l "$root/usr/share/man/man1/vorel-screensaver.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || vorel_e2e_fail "the manual page renders with warnings: $warnings"
# Justified text may stretch the blanks between two words: one blank is one blank here.
page=$(LC_ALL=C.UTF-8 man -l "$root/usr/share/man/man1/vorel-screensaver.1.gz" 2>/dev/null | tr -s ' ')
grep -q "xautolock" <<<"$page" || vorel_e2e_fail "the manual page does not say how to start it when idle"
grep -qF '"Vorel Screensaver" vorel-screensaver-hack --root' <<<"$page" ||
    vorel_e2e_fail "the manual page does not give the line for XScreenSaver's programs list"
grep -q "common-password" <<<"$page" || vorel_e2e_fail "the manual page omits that the PAM service includes common-password"
for section in "REPORTING BUGS" COPYRIGHT; do
    grep -qx "$section" <<<"$page" || vorel_e2e_fail "the manual page has no $section section"
done
# The page states the holder and the licence that the package's copyright file states.
copyright=$root/usr/share/doc/vorel-screensaver/copyright
holder=$(sed -n 's/^Copyright: //p' "$copyright" | head -n1)
licence=$(sed -n 's/^License: //p' "$copyright" | head -n1)
grep -qF "Copyright © $holder" <<<"$page" || vorel_e2e_fail "the manual page's copyright is not '$holder'"
grep -qF "$licence License" <<<"$page" || vorel_e2e_fail "the manual page does not name the $licence License"
if command -v lintian >/dev/null; then
    lintian "$deb" >"$root.lintian" 2>&1
    if grep -q -e '^E:' -e 'executable-is-not-world-readable' -e 'non-standard-executable-perm' \
        "$root.lintian"; then
        cat "$root.lintian"
        rm -f "$root.lintian"
        vorel_e2e_fail "lintian reports errors, or the picture program's mode unexplained"
    fi
    cat "$root.lintian"
    rm -f "$root.lintian"
fi
echo PASS
