# The end-to-end scripts' helpers (bash). Source it:  source "$VOREL_E2E_LIB"
#
# It brings the virtual screen of scripts/xvfb.sh (vorel_xvfb_start, vorel_show_desktop,
# vorel_screenshot, vorel_pixel, vorel_wait_window, vorel_write_settings, ...) and adds what the
# tests share. Sourcing it starts nothing; a test script starts its run with vorel_e2e_begin.
# The helpers work with and without "set -e" in the caller.
#
#   vorel_e2e_begin GROUP            a work folder $WORK, everything in it and what the test
#                                    started removed at the end (VOREL_E2E_KEEP=1 keeps the folder)
#   vorel_e2e_at_exit COMMAND        runs COMMAND at the end, before the screen is stopped (the
#                                    last one given first)
#   vorel_e2e_private_home           HOME and XDG_CONFIG_HOME inside $WORK; SETTINGS_FILE is the
#                                    Linux program's settings file there
#   vorel_e2e_setup_screen NUM WxH [N]
#                                    Xvfb :NUM (N screens) showing a sample desktop;
#                                    $WORK/desktop.png is what the screen shows, as the program
#                                    will photograph it
#   vorel_e2e_show_sample WxH        the same on a screen that runs already
#   vorel_e2e_run NAME PROGRAM [ARGS...]
#                                    the program under test in the background, its output in
#                                    $WORK/NAME.out and $WORK/NAME.err, its process id in
#                                    PROGRAM_PID (one at a time)
#   vorel_e2e_running                succeeds while that program runs
#   vorel_e2e_expect_end SECONDS [STATUS]
#                                    that program ends within SECONDS with STATUS (default 0)
#   vorel_e2e_expect_exit PID SECONDS STATUS
#                                    the same for any child process
#   vorel_e2e_hold_grab [ARGS...]    another client (vorel-hold-grab ARGS) takes the grabs; waits
#                                    until it holds them. Its process id in HOLDER_PID; it is
#                                    ended at the end at the latest
#   vorel_e2e_sleep_lock             a stand-in for xss-lock's hold on a suspend: descriptor 7 of
#                                    the shell, to start a program with XSS_SLEEP_LOCK_FD=7; then
#                                    vorel_e2e_sleep_lock_handed closes the shell's own copy, and
#                                    vorel_e2e_sleep_let_go SECONDS waits until every copy is
#                                    closed (0: only looks)
#   vorel_e2e_processes_with VAR=VALUE
#                                    the processes (pid and command line) whose environment holds
#                                    exactly that line: what a case started, known by a mark it
#                                    gave them (its own HOME, its runtime folder)
#   vorel_e2e_expect_file FILE FORMAT [AFTER]
#                                    FILE holds exactly the bytes of printf FORMAT (AFTER says
#                                    what was done, for the message)
#   vorel_e2e_fail MESSAGE...        shows the programs' output in $WORK, prints "FAIL: ..." and
#                                    exits 1
#
# Each script uses its own display number (given by its CMake registration), so tests run in
# parallel.

# shellcheck source=../../scripts/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

WORK=${WORK:-}
PROGRAM_PID=""
VOREL_E2E_AT_EXIT=()

vorel_e2e_fail() {
    local log
    if [ -n "$WORK" ]; then
        for log in "$WORK"/*.out "$WORK"/*.err; do
            [ -s "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; } >&2
        done
    fi
    echo "FAIL: $*" >&2
    exit 1
}

vorel_e2e_begin() {
    WORK=$(mktemp -d "/tmp/vorel-e2e-$1.XXXXXX")
    trap vorel_e2e_end EXIT
}

vorel_e2e_at_exit() {
    VOREL_E2E_AT_EXIT=("$1" "${VOREL_E2E_AT_EXIT[@]}")
}

# Safe under "set -e": a killed child's status must not end it before the screen is stopped.
vorel_e2e_end() {
    local command
    if [ -n "$PROGRAM_PID" ]; then
        kill "$PROGRAM_PID" 2>/dev/null || true
        wait "$PROGRAM_PID" 2>/dev/null || true
        PROGRAM_PID=""
    fi
    for command in "${VOREL_E2E_AT_EXIT[@]}"; do
        eval "$command" || true
    done
    vorel_xvfb_stop
    [ -n "${VOREL_E2E_KEEP:-}" ] || rm -rf "$WORK"
}

vorel_e2e_private_home() {
    export XDG_CONFIG_HOME="$WORK/config" HOME="$WORK/home"
    mkdir -p "$XDG_CONFIG_HOME" "$HOME"
    SETTINGS_FILE=$XDG_CONFIG_HOME/vorel-screensaver/Vorel_Screensaver_Config.cfg
}

vorel_e2e_setup_screen() {
    vorel_xvfb_start "$1" "$2" "${3:-1}" || vorel_e2e_fail "no X server on :$1"
    vorel_e2e_show_sample "$2"
}

vorel_e2e_show_sample() {
    local size=$1
    "$VOREL_TOOLS/vorel-sample-desktop" "${size%x*}" "${size#*x}" "$WORK/sample.png" ||
        vorel_e2e_fail "cannot draw the sample desktop"
    vorel_show_desktop "$WORK/sample.png" || vorel_e2e_fail "cannot show the sample desktop"
    # The reference is the screen itself: the saver photographs the screen, not the file.
    vorel_screenshot "$WORK/desktop.png"
    "$VOREL_TOOLS/vorel-pixel-check" "$WORK/sample.png" "$WORK/desktop.png" 0 >/dev/null ||
        vorel_e2e_fail "the sample desktop is not shown exactly"
}

vorel_e2e_run() {
    local name=$1
    shift
    "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
    PROGRAM_PID=$!
}

vorel_e2e_running() { [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; }

vorel_e2e_expect_exit() {
    local pid=$1 seconds=$2 expected=$3 status=0
    vorel_wait_exit "$pid" "$seconds" || vorel_e2e_fail "the program did not end within $seconds s"
    wait "$pid" || status=$?
    [ "$status" -eq "$expected" ] || vorel_e2e_fail "the program exited with $status, not $expected"
}

vorel_e2e_expect_end() {
    vorel_e2e_expect_exit "$PROGRAM_PID" "$1" "${2:-0}"
    PROGRAM_PID=""
}

vorel_e2e_processes_with() {
    local file pid arg command
    # Polling loops call this often: one grep reads every environment, and nothing is started
    # for each process (a process may end while it is looked at). The list is made here, before
    # grep starts: grep itself runs with the caller's environment and must not be in it.
    local environments=(/proc/[0-9]*/environ)
    while IFS= read -r file; do
        pid=${file#/proc/}
        pid=${pid%/environ}
        command=""
        { while IFS= read -r -d '' arg || [ -n "$arg" ]; do command+="$arg "; done \
            <"/proc/$pid/cmdline"; } 2>/dev/null
        echo "$pid $command"
    done < <(grep -lxzF -- "$1" "${environments[@]}" 2>/dev/null)
}

vorel_e2e_sleep_lock() {
    rm -f "$WORK/sleep" "$WORK/let-go"
    mkfifo "$WORK/sleep"
    (cat "$WORK/sleep" >/dev/null && : >"$WORK/let-go") &
    exec 7>"$WORK/sleep"
}
vorel_e2e_sleep_lock_handed() { exec 7>&-; }
vorel_e2e_sleep_let_go() {
    local deadline=$((SECONDS + $1))
    until [ -e "$WORK/let-go" ]; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

vorel_e2e_hold_grab() {
    local i
    "$VOREL_TOOLS/vorel-hold-grab" "$@" >"$WORK/holder.log" &
    HOLDER_PID=$!
    vorel_e2e_at_exit 'kill "$HOLDER_PID" 2>/dev/null; wait "$HOLDER_PID" 2>/dev/null'
    for i in $(seq 1 100); do grep -q held "$WORK/holder.log" && return 0; sleep 0.05; done
    vorel_e2e_fail "the other client could not take the grabs"
}

vorel_e2e_expect_file() {
    local file=$1 expected=$WORK/expected
    # shellcheck disable=SC2059
    printf "$2" >"$expected"
    [ -f "$file" ] || vorel_e2e_fail "$(basename "$file") was not written"
    cmp -s "$expected" "$file" || {
        echo "expected:" >&2
        od -c "$expected" >&2
        echo "found:" >&2
        od -c "$file" >&2
        vorel_e2e_fail "$(basename "$file") does not hold what was expected${3:+ after: $3}"
    }
}
