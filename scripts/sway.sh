# Headless sway for the tests (bash; source it). sway refuses to run as root, so as root it runs
# as "nobody", and so does every client the tests start in its session; else as the caller.
#
#   vorel_sway_start FOLDER OUTPUTS [CONFIG-LINE...]
#                               sway (VOREL_SWAY, default "sway" on the PATH) with OUTPUTS headless
#                               outputs and the config lines given, its runtime folder and config
#                               in FOLDER (which the user must reach); waits until it answers.
#                               Exports WAYLAND_DISPLAY, XDG_RUNTIME_DIR and SWAYSOCK
#   vorel_sway_as_user COMMAND...   COMMAND as sway's user, in sway's environment
#   vorel_sway_msg ARGS...          swaymsg ARGS for that sway
#   vorel_sway_child_env FILE       FILE holds the environment sway gives the programs it starts
#                                   (DISPLAY of its XWayland among them)
#   vorel_sway_stop                 ends sway and whatever it started
VOREL_SWAY_PID=""

if [ "$(id -u)" -eq 0 ]; then
    VOREL_SWAY_USER=nobody
    VOREL_SWAY_AS=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
else
    VOREL_SWAY_USER=$(id -un)
    VOREL_SWAY_AS=()
fi
vorel_sway_user_run() { "${VOREL_SWAY_AS[@]}" "$@"; }

# sway's own values, whatever the caller does with the variables afterwards.
vorel_sway_as_user() {
    vorel_sway_user_run env HOME="$VOREL_SWAY_FOLDER" XDG_RUNTIME_DIR="$VOREL_SWAY_RUNTIME" \
        WAYLAND_DISPLAY="$VOREL_SWAY_DISPLAY" SWAYSOCK="$VOREL_SWAY_SOCK" "$@"
}

vorel_sway_msg() { vorel_sway_as_user "${VOREL_SWAYMSG:-swaymsg}" "$@"; }

vorel_sway_start() {
    local folder=$1 outputs=$2 line socket deadline
    shift 2
    VOREL_SWAY_FOLDER=$folder
    mkdir -p "$folder/runtime"
    chmod 700 "$folder/runtime"
    chown "$VOREL_SWAY_USER" "$folder" "$folder/runtime"
    for line in "$@"; do printf '%s\n' "$line"; done >"$folder/sway.conf"
    chmod 644 "$folder/sway.conf"
    export XDG_RUNTIME_DIR=$folder/runtime
    VOREL_SWAY_RUNTIME=$XDG_RUNTIME_DIR VOREL_SWAY_SOCK="" VOREL_SWAY_DISPLAY=""
    # Not through a function: $! must be sway's own process.
    "${VOREL_SWAY_AS[@]}" env -i HOME="$folder" PATH="$PATH" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
        ${LD_LIBRARY_PATH:+LD_LIBRARY_PATH="$LD_LIBRARY_PATH"} \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        WLR_HEADLESS_OUTPUTS="$outputs" "${VOREL_SWAY:-sway}" -c "$folder/sway.conf" \
        >"$folder/sway.log" 2>&1 &
    VOREL_SWAY_PID=$!
    deadline=$((SECONDS + 20))
    while :; do
        socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name "sway-ipc.*.$VOREL_SWAY_PID.sock" 2>/dev/null)
        if [ -n "$socket" ]; then
            VOREL_SWAY_SOCK=$socket
            VOREL_SWAY_DISPLAY=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'wayland-*' \
                -printf '%f\n' | head -n1)
            if vorel_sway_msg -t get_version >/dev/null 2>&1; then
                export SWAYSOCK=$VOREL_SWAY_SOCK WAYLAND_DISPLAY=$VOREL_SWAY_DISPLAY
                return 0
            fi
        fi
        if ! kill -0 "$VOREL_SWAY_PID" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
            echo "sway did not start:" >&2
            tail -n 20 "$folder/sway.log" >&2
            return 1
        fi
        sleep 0.1
    done
}

vorel_sway_child_env() {
    local file=$1 deadline=$((SECONDS + 10))
    local written=$VOREL_SWAY_RUNTIME/child.env
    rm -f "$written"
    vorel_sway_msg exec "env > $written.part && mv $written.part $written" >/dev/null
    until [ -s "$written" ]; do
        [ "$SECONDS" -lt "$deadline" ] || { echo "sway started no program" >&2; return 1; }
        sleep 0.1
    done
    cp "$written" "$file"
}

# Safe under "set -e".
vorel_sway_stop() {
    [ -n "$VOREL_SWAY_PID" ] || return 0
    vorel_sway_msg exit >/dev/null 2>&1 || true
    local deadline=$((SECONDS + 5))
    while kill -0 "$VOREL_SWAY_PID" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    kill "$VOREL_SWAY_PID" 2>/dev/null || true
    wait "$VOREL_SWAY_PID" 2>/dev/null || true
    VOREL_SWAY_PID=""
}
