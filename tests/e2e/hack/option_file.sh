#!/usr/bin/env bash
# The option file is one that XScreenSaver's own settings program reads without complaint: it is
# well-formed XML, and xscreensaver-settings, shown our program on a virtual screen, reads the file
# and says nothing about it. A copy spoiled with an unknown tag and a default out of its range must
# draw its complaints, or the silence would prove nothing. The settings program reads option files
# from one fixed folder only: a private mount namespace shows it a folder holding just ours.
source "$(dirname "$0")/common.sh"
command -v xscreensaver-settings >/dev/null || { echo "SKIP: xscreensaver-settings is not installed"; exit 77; }
config=/usr/share/xscreensaver/config
[ -d "$config" ] || { echo "SKIP: no $config to stand in for"; exit 77; }
if [ "$(id -u)" -eq 0 ]; then
    private=(unshare --mount)
else
    private=(unshare --user --map-root-user --mount)
fi
"${private[@]}" true 2>/dev/null || { echo "SKIP: no private mount namespace here"; exit 77; }
command -v xmllint >/dev/null || vorel_e2e_fail "xmllint is missing (package libxml2-utils)"
xmllint --noout "$VOREL_HACK_XML" || vorel_e2e_fail "the option file is not well-formed XML"
name=$(basename "$VOREL_HACK_XML" .xml)
[ "$name" = vorel-screensaver-hack ] || vorel_e2e_fail "the option file is named $name.xml, not after the program"
grep -q "<screensaver name=\"$name\"" "$VOREL_HACK_XML" || vorel_e2e_fail "the option file names another program"

vorel_xvfb_start "$1" 1024x768 || vorel_e2e_fail "no X server on :$1"
export HOME=$WORK/home
mkdir -p "$HOME" "$WORK/config"
printf 'mode: one\nselected: 0\nprograms: "Vorel Screensaver" %s --root \\n\n' "$name" >"$HOME/.xscreensaver"

# settings_read FILE LOG: xscreensaver-settings with FILE as the only option file, until it has
# read it and gone on to start the program's preview; its diagnostics in LOG.
settings_read() {
    cp "$1" "$WORK/config/$name.xml"
    "${private[@]}" sh -c 'mount --bind "$1" "$2" && exec xscreensaver-settings --debug' \
        sh "$WORK/config" "$config" >/dev/null 2>"$2" &
    local pid=$! deadline=$((SECONDS + 30))
    until grep -q 'scheduling check\|forked\|died' "$2"; do
        if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
            cat "$2" >&2
            vorel_e2e_fail "xscreensaver-settings did not get as far as the preview"
        fi
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    grep -q "reading $config/$name.xml" "$2" || vorel_e2e_fail "xscreensaver-settings did not read $name.xml"
}

# What it says about a file other than that it reads it.
complaints() { grep -F "$name.xml" "$1" | grep -v "reading $config/$name.xml\.\.\.$"; }

settings_read "$VOREL_HACK_XML" "$WORK/settings.err"
said=$(complaints "$WORK/settings.err")
[ -z "$said" ] || vorel_e2e_fail "xscreensaver-settings complains about the option file: $said"

sed 's|<_description>|<no-such-tag/>\n  <number id="x" type="spinbutton" arg="--x %" _label="x" low="0" high="1" default="7"/>\n  <_description>|' \
    "$VOREL_HACK_XML" >"$WORK/spoiled.xml"
settings_read "$WORK/spoiled.xml" "$WORK/spoiled.err"
said=$(complaints "$WORK/spoiled.err")
grep -q 'unknown tag' <<<"$said" && grep -q 'not in range' <<<"$said" ||
    vorel_e2e_fail "a spoiled option file drew no complaint: $(cat "$WORK/spoiled.err")"
echo PASS
