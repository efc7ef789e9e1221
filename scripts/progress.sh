# Progress of the long steps (installing packages, building) on standard error, with the whole
# output kept in a log; sourced by deps.sh.
#
# vorel_progress LABEL LOG COMMAND...: runs COMMAND with all of its output appended to LOG and
# shows, under LABEL, how far it is: the build's step counter (Ninja's "[n/N]" or make's "[ p%]")
# or, for apt-get, what it fetches, unpacks and sets up out of how many packages. On a terminal one
# line is rewritten as it goes; elsewhere (a log, CI) a line is printed at every tenth of the way.
# Returns COMMAND's status.
vorel_progress() {
    local label=$1 log=$2
    shift 2
    mkdir -p "$(dirname "$log")"
    local statuses=()
    { "$@" 2>&1 | vorel_progress_lines "$label" "$log"; statuses=("${PIPESTATUS[@]}"); } || true
    return "${statuses[0]}"
}

# Reads the command's output on standard input; see vorel_progress.
vorel_progress_lines() {
    local label=$1 log=$2 line done=0 total=0 what="" shown="" tenth=-1 packages=0
    local stage="" last_stage="" most=0
    local fetched=0 unpacked=0 set_up=0 tty=false width=${COLUMNS:-100}
    [ -t 2 ] && tty=true
    [ "$tty" = true ] || echo "$label ..." >&2
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$log"
        if [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\ (.*)$ ]]; then
            done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]} what=${BASH_REMATCH[3]} stage=build
        elif [[ $line =~ ^\[\ *([0-9]+)%\]\ (.*)$ ]]; then
            done=${BASH_REMATCH[1]} total=100 what=${BASH_REMATCH[2]} stage=build
        elif [[ $line =~ ^([0-9]+)\ upgraded,\ ([0-9]+)\ newly\ installed(,\ ([0-9]+)\ reinstalled)? ]]; then
            packages=$((BASH_REMATCH[1] + BASH_REMATCH[2] + ${BASH_REMATCH[4]:-0}))
            continue
        elif [[ $line =~ ^Get:[0-9]+\ [^\ ]+\ [^\ ]+\ [^\ ]+\ ([^\ ]+) ]]; then
            fetched=$((fetched + 1)) done=$fetched total=$packages stage=fetch what="fetching ${BASH_REMATCH[1]}"
        elif [[ $line =~ ^Unpacking\ ([^\ ]+) ]]; then
            unpacked=$((unpacked + 1)) done=$unpacked total=$packages stage=unpack what="unpacking ${BASH_REMATCH[1]}"
        elif [[ $line =~ ^Setting\ up\ ([^\ ]+) ]]; then
            set_up=$((set_up + 1)) done=$set_up total=$packages stage=setup what="setting up ${BASH_REMATCH[1]}"
        else
            continue
        fi
        # apt-get counts the packages before it fetches them, and each of its three stages goes
        # through all of them; a package that is only set up again (a trigger) is not counted.
        [ "$done" -gt "$total" ] && done=$total
        # make -j prints the jobs' percentages in the order they finish, not always rising: what is
        # shown never goes back within a stage.
        if [ "$stage" = "$last_stage" ] && [ "$done" -lt "$most" ]; then done=$most; fi
        most=$done
        if [ "$tty" = true ]; then
            if [ "$total" -gt 0 ]; then shown="$label [$done/$total] $what"; else shown="$label: $what"; fi
            printf '\r\033[K%s' "${shown:0:$((width - 1))}" >&2
        elif [ "$total" -gt 0 ] && { [ $((done * 10 / total)) -ne "$tenth" ] || [ "$stage" != "$last_stage" ]; }; then
            tenth=$((done * 10 / total)) last_stage=$stage
            printf '%s: %d%% [%d/%d] %s\n' "$label" $((done * 100 / total)) "$done" "$total" "$what" >&2
        fi
    done
    [ "$tty" = true ] && [ -n "$shown" ] && printf '\r\033[K' >&2
    return 0
}
