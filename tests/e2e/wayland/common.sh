# Shared by the Wayland front end's end-to-end cases: a headless sway of its own (pixman, no GPU,
# no X), run with everything it starts as a user other than root (sway refuses root), in a
# runtime folder of the case's own. CASE.sh NUMBER VERSION, VERSION 1.7 (Debian's sway) or 1.8 (the
# build of ../shared/wayland/build-sway-1.8.sh in VOREL_SWAY18_PREFIX). Status 77: skipped.
set -uo pipefail
source "$VOREL_E2E_LIB"

SWAY_VERSION=${2:-1.7}
WL_USER=vorel-wayland
case $SWAY_VERSION in
  1.7) SWAY=$(command -v sway || true) SWAY_LIBS="" ;;
  1.8) SWAY="${VOREL_SWAY18_PREFIX:-/opt/sway-1.8}/bin/sway"
       SWAY_LIBS="${VOREL_SWAY18_PREFIX:-/opt/sway-1.8}/lib/x86_64-linux-gnu" ;;
  *) echo "unknown sway version $SWAY_VERSION" >&2; exit 2 ;;
esac
[ -x "$SWAY" ] || { echo "SKIP: no sway $SWAY_VERSION ($SWAY)"; exit 77; }
for tool in grim swaymsg swaybg; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

vorel_e2e_begin wayland
chmod 755 "$WORK"
WL="$WORK/wl"
mkdir -p "$WL/run" "$WL/home/.config" "$WL/shots"
chmod 700 "$WL/run"
WL_AS=()
if [ "$(id -u)" -eq 0 ]; then
  id "$WL_USER" >/dev/null 2>&1 || useradd -M -r -s /usr/sbin/nologin "$WL_USER" ||
    vorel_e2e_fail "cannot add the test user $WL_USER"
  chown -R "$WL_USER:" "$WL"
  WL_AS=(setpriv --reuid="$WL_USER" --regid="$WL_USER" --init-groups --)
fi
SETTINGS_FILE="$WL/home/.config/vorel-screensaver/vorel-screensaver.ini"
WL_SWAY_PID=""

# wl_as [VAR=value...] PROGRAM ARGS...: runs as the test user inside this case's session.
wl_as() {
  local sock=()
  [ -n "${WL_SWAYSOCK:-}" ] && sock=(SWAYSOCK="$WL_SWAYSOCK")
  "${WL_AS[@]}" env -i "${sock[@]}" PATH=/usr/local/bin:/usr/bin:/bin HOME="$WL/home" \
    XDG_CONFIG_HOME="$WL/home/.config" XDG_RUNTIME_DIR="$WL/run" WAYLAND_DISPLAY=wayland-1 \
    LANG=C.UTF-8 "$@"
}

# wl_start_sway OUTPUTS < CONFIG: sway with OUTPUTS headless outputs and the configuration lines
# read from standard input; waits until it answers.
wl_start_sway() {
  { echo "xwayland disable"; cat; } >"$WL/sway.conf"
  [ "$(id -u)" -eq 0 ] && chown "$WL_USER:" "$WL/sway.conf"
  wl_as LD_LIBRARY_PATH="$SWAY_LIBS" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS="$1" WAYLAND_DISPLAY= \
    "$SWAY" -c "$WL/sway.conf" >"$WORK/sway.out" 2>"$WORK/sway.err" &
  WL_SWAY_PID=$!
  vorel_e2e_at_exit 'wl_stop_sway'
  local deadline=$((SECONDS + 20)) sock
  while :; do
    sock=$(ls "$WL/run"/sway-ipc.*.sock 2>/dev/null | head -1)
    if [ -n "$sock" ] && [ -S "$WL/run/wayland-1" ]; then
      WL_SWAYSOCK=$sock
      wl_as swaymsg -t get_version >/dev/null 2>&1 && return 0
    fi
    kill -0 "$WL_SWAY_PID" 2>/dev/null || vorel_e2e_fail "sway $SWAY_VERSION did not start"
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "sway $SWAY_VERSION did not answer"
    sleep 0.1
  done
}

wl_stop_sway() {
  [ -n "$WL_SWAY_PID" ] || return 0
  # Everything the test user runs in this case's session goes with it.
  pkill -TERM -f "$WL/" 2>/dev/null
  kill "$WL_SWAY_PID" 2>/dev/null
  wait "$WL_SWAY_PID" 2>/dev/null
  WL_SWAY_PID=""
}

wl_swaymsg() { wl_as swaymsg "$@"; }

# wl_grim OUTPUT FILE: the output's picture as grim takes it.
wl_grim() { wl_as grim -o "$1" "$2"; }

# wl_desktop OUTPUT WIDTH HEIGHT: the sample desktop of that size in device pixels as the
# output's background (swaybg); waits until grim shows it, then $WL/shots/OUTPUT.png is grim's.
wl_desktop() {
  local output=$1 picture="$WL/shots/$1-source.png"
  "$VOREL_TOOLS/vorel-sample-desktop" "$2" "$3" "$picture" || vorel_e2e_fail "no sample desktop"
  [ "$(id -u)" -eq 0 ] && chown "$WL_USER:" "$picture"
  wl_swaymsg output "$output" bg "$picture" stretch >/dev/null
  local deadline=$((SECONDS + 20))
  until wl_grim "$output" "$WL/shots/$output.png" 2>/dev/null &&
    "$VOREL_TOOLS/vorel-pixel-check" "$picture" "$WL/shots/$output.png" 0 >/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "the desktop of $output did not appear"
    sleep 0.2
  done
}
