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
  none) SWAY="" SWAY_LIBS="" ;;  # a case that starts another compositor
  *) echo "unknown sway version $SWAY_VERSION" >&2; exit 2 ;;
esac
[ "$SWAY_VERSION" = none ] || [ -x "$SWAY" ] || { echo "SKIP: no sway $SWAY_VERSION ($SWAY)"; exit 77; }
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
SETTINGS_FILE="$WL/home/.config/vorel-screensaver/Vorel_Screensaver_Config.cfg"
WL_SWAY_PID=""

# wl_as [VAR=value...] PROGRAM ARGS...: runs as the test user inside this case's session.
# wl_command fills WL_CMD with that prefix, for a program started with & whose process id must
# be the program's own (setpriv and env start it in their place).
wl_command() {
  WL_CMD=("${WL_AS[@]}" env -i)
  [ -n "${WL_SWAYSOCK:-}" ] && WL_CMD+=(SWAYSOCK="$WL_SWAYSOCK")
  WL_CMD+=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$WL/home" XDG_CONFIG_HOME="$WL/home/.config"
    XDG_RUNTIME_DIR="$WL/run" WAYLAND_DISPLAY=wayland-1 LANG=C.UTF-8)
}
wl_as() {
  wl_command
  "${WL_CMD[@]}" "$@"
}

# wl_start_sway OUTPUTS < CONFIG: sway with OUTPUTS headless outputs and the configuration lines
# read from standard input; waits until it answers.
wl_start_sway() {
  { echo "xwayland disable"; cat; } >"$WL/sway.conf"
  # A sway stopped before leaves its sockets behind: the new one's must be the ones found.
  rm -f "$WL/run"/sway-ipc.*.sock "$WL/run"/wayland-1 "$WL/run"/wayland-1.lock
  [ "$(id -u)" -eq 0 ] && chown "$WL_USER:" "$WL/sway.conf"
  wl_command
  "${WL_CMD[@]}" LD_LIBRARY_PATH="$SWAY_LIBS" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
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

# wl_leftovers: the processes (pid and command) of this case's session, known by its runtime
# folder in their environment: the compositor and whatever runs in it.
wl_leftovers() { vorel_e2e_processes_with "XDG_RUNTIME_DIR=$WL/run"; }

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

# The password database of pam_matrix and the lock setting's fixtures (see lock/fixtures.cmake).
RIGHT="Vr-right-7Qx"
WRONG="Vr-wrong-3Kp"
printf '%s:%s:vorel-screensaver\n' "$WL_USER" "$RIGHT" >"$WL/passdb"
[ "$(id -u)" -eq 0 ] || sed -i "s/^$WL_USER:/$(id -un):/" "$WL/passdb"
chmod 644 "$WL/passdb"
WL_PAM=(LD_PRELOAD="${VOREL_PAM_PRELOAD:-}" PAM_WRAPPER=1
  PAM_WRAPPER_SERVICE_DIR="${VOREL_LOCK_FIXTURES:-}/pam" PAM_MATRIX_PASSWD="$WL/passdb")

# wl_settings MODE SPEED MAX INTERVAL: the saver's settings file of the test user.
wl_settings() {
  mkdir -p "$(dirname "$SETTINGS_FILE")"
  vorel_write_settings "$SETTINGS_FILE" "$@"
  [ "$(id -u)" -eq 0 ] && chown -R "$WL_USER:" "$WL/home"
}

# wl_saver NAME 0|1 [ARGS...]: the Wayland front end, unprotected or protected, in the
# background under pam_wrapper; output in $WORK/NAME.out and .err, process id in PROGRAM_PID.
wl_saver() {
  local name=$1 protected=$2
  shift 2
  wl_command
  "${WL_CMD[@]}" "${WL_PAM[@]}" "$VOREL_BUILD_DIR/vorel-screensaver-wayland" \
    --protected="$protected" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
  PROGRAM_PID=$!
}

# wl_wait_aged OUTPUT DESKTOP DEVIATION SECONDS: grim's picture of OUTPUT becomes exactly the
# picture DESKTOP aged by DEVIATION (in $WL/shots/OUTPUT-now.png).
wl_wait_aged() {
  local deadline=$((SECONDS + $4)) shot="$WL/shots/$1-now.png"
  until wl_grim "$1" "$shot" 2>/dev/null &&
    "$VOREL_TOOLS/vorel-pixel-check" "$2" "$shot" "$3" >/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || {
      "$VOREL_TOOLS/vorel-pixel-check" "$2" "$shot" "$3" | head -4
      return 1
    }
    sleep 0.2
  done
}

# wl_pixel OUTPUT X Y: "R G B" of grim's picture of OUTPUT at device pixel X, Y.
wl_pixel() {
  wl_grim "$1" "$WL/shots/$1-pixel.png" 2>/dev/null && vorel_pixel "$2" "$3" "$WL/shots/$1-pixel.png"
}

# wl_wait_pixel OUTPUT X Y "R G B" SECONDS [not]: until the pixel is (or, with "not", is not) that.
wl_wait_pixel() {
  local deadline=$((SECONDS + $5)) now
  while :; do
    now=$(wl_pixel "$1" "$2" "$3")
    if [ "${6:-}" = not ]; then [ "$now" != "$4" ] && return 0; else [ "$now" = "$4" ] && return 0; fi
    [ "$SECONDS" -lt "$deadline" ] || { echo "pixel $2,$3 of $1 is $now" >&2; return 1; }
    sleep 0.2
  done
}

# wl_type TEXT / wl_key NAME: typed through the virtual keyboard (wtype loses the first keys
# without its pause).
wl_type() { wl_as wtype -s 200 -- "$1"; }
wl_key() { wl_as wtype -s 200 -k "$1"; }

# wl_answer TEXT: a key brings the prompt on HEADLESS-1 (its panel's colour seen within 15 s),
# TEXT is typed into it and Enter given.
wl_answer() {
  wl_key Shift_L
  wl_wait_pixel HEADLESS-1 $PANEL_X $PANEL_Y "$PANEL_RGB" 15 || vorel_e2e_fail "no prompt came up"
  wl_type "$1"
  wl_key Return
}

# The prompt's panel at (PANEL_X, PANEL_Y) of a 640x480 first output: its own colour there.
PANEL_X=120
PANEL_Y=240
PANEL_RGB="30 34 40"

# wl_two_outputs: sway with HEADLESS-1 (640x480) and, right of it, HEADLESS-2 (800x600 device
# pixels at scale 2), each showing a sample desktop; grim's pictures in $WL/shots/OUTPUT.png.
wl_two_outputs() {
  wl_start_sway 2 <<'CONF'
output HEADLESS-1 resolution 640x480 position 0 0
output HEADLESS-2 resolution 800x600 position 640 0 scale 2
CONF
  wl_desktop HEADLESS-1 640 480
  wl_desktop HEADLESS-2 800 600
}

# wl_expect_aged DEVIATION SECONDS WHAT: both outputs of wl_two_outputs show their desktops aged by
# DEVIATION within SECONDS, or the case fails saying WHAT.
wl_expect_aged() {
  local output
  for output in HEADLESS-1 HEADLESS-2; do
    wl_wait_aged "$output" "$WL/shots/$output.png" "$1" "$2" || vorel_e2e_fail "$output: $3"
  done
}

# wl_one_output: sway with HEADLESS-1 (640x480) showing a sample desktop, and settings that
# darken the whole screen 10 % a tick up to 20 %.
wl_one_output() {
  wl_start_sway 1 <<'CONF'
output HEADLESS-1 resolution 640x480 position 0 0
CONF
  wl_desktop HEADLESS-1 640 480
  wl_settings 2 10 20 50
}

# wl_lock_switch true|false: the test user's own value of the desktop's lock-enabled, read
# through the fixtures' schema when WL_GSETTINGS is in a program's environment.
WL_GSETTINGS=(GSETTINGS_BACKEND=keyfile GSETTINGS_SCHEMA_DIR="${VOREL_LOCK_FIXTURES:-}/schemas/full")
wl_lock_switch() {
  local keyfile="$WL/home/.config/glib-2.0/settings/keyfile"
  mkdir -p "$(dirname "$keyfile")"
  printf '[org/gnome/desktop/screensaver]\nlock-enabled=%s\n' "$1" >"$keyfile"
  [ "$(id -u)" -eq 0 ] && chown -R "$WL_USER:" "$WL/home"
}
