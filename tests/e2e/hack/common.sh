# Shared by the display program's end-to-end scripts. Expects VOREL_HACK (the program),
# VOREL_TOOLS and VOREL_E2E_LIB in the environment.
#
#   hack_as_user COMMAND...        runs COMMAND as the user XScreenSaver runs as: as root (as in
#                                  CI) that is "nobody", since XScreenSaver launches no display
#                                  program for root; else the caller ("${HACK_AS_USER[@]}" before
#                                  a command does the same without a shell function between)
#   hack_framework_start ARGS...   XScreenSaver on the display, with a settings file in a private
#                                  HOME whose only display program is ours with ARGS; its output
#                                  (ours included) in $WORK/xscreensaver.err. The program's line
#                                  starts with $HACK_LINE (default: "$HACK -root -verbose");
#                                  $HACK_PREFS (lines) goes into the settings file beside the
#                                  others, after them, so a setting there wins;
#                                  $HACK_OTHER_PROGRAMS (lines of the list, each but the last
#                                  ending in "\n\") follows ours in the programs list
#   hack_zombies                   the zombies among the children of the framework's processes
#   hack_command ARG...            xscreensaver-command for that XScreenSaver
#   hack_leftovers                 the processes (pid and command) still running with the
#                                  framework's private HOME: the framework and all it started
#   hack_count                     how many of our display programs run for that framework
#   hack_wait_count N SECONDS      waits until exactly N run
#   hack_wait_log TEXT SECONDS     waits until the log holds the line TEXT (grep -F)
#   hack_blanking_ended WHAT       after -deactivate or -exit (named by WHAT in the failure):
#                                  waits until the framework's graphics process has gone, then
#                                  until none of our display programs runs
#   hack_desktop_on_root           the sample desktop as the root window's own picture (no
#                                  framework, nothing over it); $WORK/desktop.png is the screen
#   hack_test_window DEPTH W H X Y a window of our own test tool (vorel-test-window) at that
#                                  depth, size and place, shown until the end; its id in $window
#   hack_wait_server WHAT          waits until the X server of $DISPLAY answers (WHAT names it in
#                                  the failure)
#   hack_expose_check DEVIATION    another window is shown over the middle of the screen and taken
#                                  away again: the part it covered is repainted, and the whole
#                                  screen is again the desktop aged by DEVIATION
#   hack_wait_aged DEVIATION SECONDS [REFERENCE [AREA]]
#                                  screenshots into $WORK/shot.png until the whole screen (or its
#                                  AREA, WxH+X+Y) is REFERENCE (default $WORK/desktop.png) aged by
#                                  DEVIATION; what differs is in $WORK/check.txt
set -uo pipefail
source "$VOREL_E2E_LIB"

vorel_e2e_begin hack
# The user XScreenSaver runs as must reach the folder, and the program through its own name, so
# that displays of other tests are not counted.
chmod 755 "$WORK"
HACK=$WORK/vorel-screensaver-hack
ln -s "$VOREL_HACK" "$HACK"

if [ "$(id -u)" -eq 0 ]; then
    HACK_USER=nobody
    HACK_AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
else
    HACK_USER=$(id -un)
    HACK_AS_USER=()
fi
# "${HACK_AS_USER[@]}" COMMAND... in front of a command run in the background keeps the
# background process the command itself (signals reach it, its status is its own).
hack_as_user() { "${HACK_AS_USER[@]}" "$@"; }
hack_as_user test -x "$HACK" || {
    echo "SKIP: $HACK_USER cannot run $VOREL_HACK (a folder on its path is closed to it)"
    exit 77
}

hack_framework_start() {
    command -v xscreensaver >/dev/null || { echo "SKIP: xscreensaver is not installed"; exit 77; }
    export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
    mkdir -p "$HOME"
    hack_framework_programs "$@"
    chown -R "$HACK_USER" "$HOME"
    hack_as_user env HOME="$HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" DISPLAY="$DISPLAY" \
        xscreensaver -no-splash -verbose >>"$WORK/xscreensaver.err" 2>&1 &
    HACK_FRAMEWORK_PID=$!
    vorel_e2e_at_exit 'hack_command -exit >/dev/null 2>&1; kill "$HACK_FRAMEWORK_PID" 2>/dev/null; wait "$HACK_FRAMEWORK_PID" 2>/dev/null'
    # It answers commands once it has started: ask until it does.
    local deadline=$((SECONDS + 20))
    until hack_command -version >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "xscreensaver did not start"
        sleep 0.1
    done
}

# The settings file: no lock, no fade, and our program as the one display program.
hack_framework_programs() {
    cat >"$HOME/.xscreensaver" <<SETTINGS
mode: one
selected: 0
lock: False
fade: False
unfade: False
splash: False
grabDesktopImages: ${HACK_GRAB_DESKTOP:-True}
${HACK_PREFS:-}
programs: "Vorel Screensaver" ${HACK_LINE:-$HACK -root -verbose} $* \\n${HACK_OTHER_PROGRAMS:+\\
$HACK_OTHER_PROGRAMS}
SETTINGS
    chown "$HACK_USER" "$HOME/.xscreensaver" 2>/dev/null || true
}

hack_command() {
    hack_as_user env HOME="$HOME" DISPLAY="$DISPLAY" xscreensaver-command "$@"
}

hack_leftovers() { vorel_e2e_processes_with "HOME=$HOME"; }

hack_zombies() {
    local parents proc stat
    parents=" $(hack_leftovers | cut -d' ' -f1 | tr '\n' ' ') "
    for proc in /proc/[0-9]*; do
        { read -r stat <"$proc/stat"; } 2>/dev/null || continue
        # The name may hold blanks: the fields after its closing parenthesis are state and parent.
        set -- ${stat##*) }
        [ "$1" = Z ] && [[ $parents == *" $2 "* ]] && echo "${proc#/proc/} ${stat%%) *})"
    done
}

hack_count() { hack_leftovers | grep -cE '^[0-9]+ ([^ ]*/)?vorel-screensaver-hack( |$)' || true; }

hack_wait_count() {
    local deadline=$((SECONDS + $2))
    until [ "$(hack_count)" -eq "$1" ]; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# The framework's graphics process (xscreensaver-gfx) now and then does not act on the SIGTERM
# its daemon sends at the end of a blanking (seen once, on a busy machine): it says nothing, keeps
# its window, and leaves the program in it running. That signal is sent again, as the daemon sent
# it; what is checked after that is ours.
hack_gfx() { hack_leftovers | grep -E '^[0-9]+ ([^ ]*/)?xscreensaver-gfx( |$)' | cut -d' ' -f1; }
hack_blanking_ended() {
    local deadline=$((SECONDS + 5)) resent= pid
    while [ -n "$(hack_gfx)" ]; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            [ -z "$resent" ] || vorel_e2e_fail "the framework's xscreensaver-gfx outlived $1"
            echo "the framework's xscreensaver-gfx missed its SIGTERM at $1: sent again"
            for pid in $(hack_gfx); do kill -TERM "$pid" 2>/dev/null; done
            resent=1 deadline=$((SECONDS + 10))
        fi
        sleep 0.05
    done
    hack_wait_count 0 10 || vorel_e2e_fail "the display program outlived $1"
}

hack_wait_log() {
    local deadline=$((SECONDS + $2))
    until grep -aqF -- "$1" "$WORK/xscreensaver.err"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

hack_wait_aged() {
    local deadline=$((SECONDS + $2)) reference=${3:-$WORK/desktop.png} area=${4:-} shot
    while :; do
        vorel_screenshot "$WORK/shot.png"
        shot=$WORK/shot.png
        if [ -n "$area" ]; then
            "$VOREL_CONVERT" "$WORK/shot.png" -crop "$area" +repage "$WORK/shot-area.png"
            shot=$WORK/shot-area.png
        fi
        "$VOREL_TOOLS/vorel-pixel-check" "$reference" "$shot" "$1" >"$WORK/check.txt" &&
            return 0
        [ "$SECONDS" -lt "$deadline" ] || { cat "$WORK/check.txt" >&2; return 1; }
        sleep 0.1
    done
}

hack_expose_check() {
    "$VOREL_CONVERT" -size 300x200 xc:'#ff00ff' "$WORK/cover.png"
    "$VOREL_DISPLAY_TOOL" -title hack-cover -geometry +100+100 -borderwidth 0 "$WORK/cover.png" &
    local cover=$!
    vorel_wait_window hack-cover 10 || vorel_e2e_fail "the covering window did not appear"
    kill "$cover"
    wait "$cover" 2>/dev/null
    hack_wait_aged "$1" 30 || vorel_e2e_fail "the part a window covered was not repainted"
}

hack_wait_server() {
    local deadline=$((SECONDS + 20))
    until xdpyinfo >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || vorel_e2e_fail "no $1 on $DISPLAY"
        sleep 0.05
    done
}

hack_desktop_on_root() {
    local size
    size=$(xdpyinfo | awk '/dimensions:/ {print $2; exit}')
    "$VOREL_TOOLS/vorel-sample-desktop" "${size%x*}" "${size#*x}" "$WORK/sample.png" ||
        vorel_e2e_fail "no sample desktop"
    # The tool sets the root's picture and ends with status 1 all the same: the screen is what
    # counts.
    "$VOREL_DISPLAY_TOOL" -window root "$WORK/sample.png" 2>/dev/null
    vorel_screenshot "$WORK/desktop.png"
    "$VOREL_TOOLS/vorel-pixel-check" "$WORK/sample.png" "$WORK/desktop.png" 0 >/dev/null ||
        vorel_e2e_fail "the root does not show the sample desktop"
}

hack_test_window() {
    "$VOREL_TOOLS/vorel-test-window" show "$@" >"$WORK/window.out" 2>&1 &
    HACK_WINDOW_PID=$!
    vorel_e2e_at_exit 'kill "$HACK_WINDOW_PID" 2>/dev/null; wait "$HACK_WINDOW_PID" 2>/dev/null'
    local deadline=$((SECONDS + 10))
    until window=$(grep -m1 '^0x' "$WORK/window.out"); do
        [ "$SECONDS" -lt "$deadline" ] ||
            vorel_e2e_fail "no $1-bit test window: $(cat "$WORK/window.out")"
        sleep 0.05
    done
}
