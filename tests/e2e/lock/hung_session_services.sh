#!/usr/bin/env bash
# A desktop session whose daemons hang as the lock starts: ibus, which QT_IM_MODULE=ibus (as most
# desktops set it) makes Qt ask for an input context, the accessibility bus launcher and the
# session bus itself, all stopped with SIGSTOP; the GTK theme plugin and the accessibility
# bridge asked for as a GNOME session would. The picture process waits on none of them: the
# prompt comes, no picture process is replaced for silence, and the right password ends it.
source "$(dirname "$0")/common.sh"
command -v ibus-daemon >/dev/null ||
    vorel_e2e_fail "ibus is missing (package ibus: scripts/deps.sh test installs it)"
lock_switch true
setup_screen

# stopped PID...: continued and ended at the end of the case, whatever happens.
stopped() {
    local pid
    for pid in "$@"; do
        vorel_e2e_at_exit "kill -CONT $pid 2>/dev/null; kill $pid 2>/dev/null"
    done
}

dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$WORK/bus.address" \
    4>"$WORK/bus.pid" || vorel_e2e_fail "cannot start a session bus"
stopped "$(cat "$WORK/bus.pid")"
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus.address")

/usr/libexec/at-spi-bus-launcher >"$WORK/at-spi.out" 2>&1 &
at_spi_pid=$!
stopped "$at_spi_pid"
# ibus keeps its address and process id in a file of the user's configuration.
ibus-daemon --daemonize --single --panel=disable --emoji-extension=disable --config=disable \
    >"$WORK/ibus.out" 2>&1 || vorel_e2e_fail "cannot start ibus-daemon"
bus_has() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q "boolean true"
}
ibus_pid=""
for _ in $(seq 1 100); do
    ibus_pid=$(sed -n 's/^IBUS_DAEMON_PID=//p' "$XDG_CONFIG_HOME"/ibus/bus/* 2>/dev/null | tail -n1)
    [ -n "$ibus_pid" ] && ibus list-engine >/dev/null 2>&1 && bus_has org.a11y.Bus && break
    ibus_pid=""
    sleep 0.1
done
[ -n "$ibus_pid" ] || vorel_e2e_fail "ibus or the accessibility bus did not come up"
stopped "$ibus_pid"

export QT_IM_MODULE=ibus XMODIFIERS=@im=ibus XDG_CURRENT_DESKTOP=GNOME QT_QPA_PLATFORMTHEME=gtk3 \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Every daemon of the session hangs from now on.
kill -STOP "$ibus_pid" "$(cat "$WORK/bus.pid")" "$at_spi_pid"

start_saver
expect_held "at the start"
ask_for_prompt
expect_aging "prompt up in a hung session"
type_password "$RIGHT"
vorel_e2e_expect_end 10
if grep -q "replaced" "$WORK/saver.err"; then
    vorel_e2e_fail "a picture process was replaced: $(cat "$WORK/saver.err")"
fi
lock_pass
