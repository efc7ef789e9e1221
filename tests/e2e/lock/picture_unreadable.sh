#!/usr/bin/env bash
# Another process of the same user races every start of the picture process for its memory and
# the descriptors the guard hands it (its pipes: the typed keys, and the way to say "end"): from
# the process's first instruction every attempt fails. The saver runs as installed, the picture
# program unreadable to the user who runs it, by an unprivileged user; its descriptors are not
# handed on to what it starts.
source "$(dirname "$0")/common.sh"
ROOT="$WORK/root"
if [ "$(id -u)" -eq 0 ]; then
    # Installed by root, run by a user without privileges, as on a real machine.
    command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 && getent group nogroup >/dev/null || {
        echo "SKIP: as root this case needs setpriv and the user nobody (group nogroup) to run the saver as"
        exit 77
    }
    AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
else
    AS_USER=()
fi
DESTDIR="$ROOT" cmake --install "$VOREL_BUILD_DIR" >"$WORK/install.log" 2>&1 ||
    vorel_e2e_fail "cmake --install failed: $(cat "$WORK/install.log")"
SAVER=$(find "$ROOT" -path '*/bin/vorel-screensaver' -type f | head -n1)
UI=$(find "$ROOT" -path '*/libexec/vorel-screensaver/vorel-screensaver-ui' -type f | head -n1)
[ -n "$SAVER" ] && [ -n "$UI" ] || vorel_e2e_fail "the install holds no saver or no picture program"
# Without root the user owns what it installed: the owner's read permission goes by hand.
[ "$(id -u)" -eq 0 ] || chmod 0111 "$UI"
"${AS_USER[@]}" test -r "$UI" && vorel_e2e_fail "the installed picture program is readable by its user"

RUN_USER=$("${AS_USER[@]}" id -un)
printf '%s:%s:vorel-screensaver\n' "$RUN_USER" "$RIGHT" >"$PAM_MATRIX_PASSWD"
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
chmod 755 "$WORK"
lock_switch true
setup_screen
[ "$(id -u)" -eq 0 ] && chown -R nobody:nogroup "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"

vorel_e2e_run saver "${AS_USER[@]}" env LD_PRELOAD="$VOREL_PAM_PRELOAD" PAM_WRAPPER=1 \
    PAM_WRAPPER_SERVICE_DIR="$PAM_SERVICES" "$SAVER"
"${AS_USER[@]}" "$VOREL_TOOLS/vorel-peek-picture" "$PROGRAM_PID" >"$WORK/peek.log" 2>&1 &
PEEK_PID=$!
vorel_e2e_at_exit 'kill "$PEEK_PID" 2>/dev/null; wait "$PEEK_PID" 2>/dev/null'
vorel_wait_window "$SAVER_TITLE" 15 || vorel_e2e_fail "the saver window did not appear"
expect_held "at the start"

# wait_seen PID: the other process has found that picture process (within 5 s).
wait_seen() {
    local i
    for i in $(seq 1 100); do
        grep -qx "picture $1" "$WORK/peek.log" && return 0
        sleep 0.05
    done
    return 1
}

# Each kill starts another picture process: another race.
restarts=6
for round in $(seq 1 "$restarts"); do
    pid=$(picture_pid)
    [ -n "$pid" ] || vorel_e2e_fail "no picture process in round $round"
    wait_seen "$pid" || vorel_e2e_fail "the other process did not find picture process $pid"
    kill -KILL "$pid"
    wait_replaced "$pid" || vorel_e2e_fail "the picture process was not replaced in round $round"
done
pid=$(picture_pid)
wait_seen "$pid" || vorel_e2e_fail "the other process did not find picture process $pid"

kill -TERM "$PEEK_PID"
wait "$PEEK_PID"
if grep -q '^opened' "$WORK/peek.log"; then
    vorel_e2e_fail "another process of the user got in: $(grep '^opened' "$WORK/peek.log" | head -n3)"
fi
seen=$(awk '/^pictures/ {print $2}' "$WORK/peek.log")
[ "${seen:-0}" -gt "$restarts" ] ||
    vorel_e2e_fail "the other process raced only ${seen:-0} of $((restarts + 1)) starts"
# What the picture process starts (a PAM module's helper) inherits none of the guard's descriptors.
if [ -r "/proc/$pid/fdinfo/3" ]; then
    for fd in 3 4 5; do
        [ -e "/proc/$pid/fdinfo/$fd" ] || continue
        flags=$(awk '/^flags:/ {print $2}' "/proc/$pid/fdinfo/$fd")
        (((8#$flags & 8#2000000) != 0)) ||
            vorel_e2e_fail "descriptor $fd of the picture process is not close-on-exec (flags $flags)"
    done
else
    echo "note: /proc/$pid/fdinfo cannot be read here: close-on-exec not checked"
fi

expect_held "after the races"
unlock
lock_pass
