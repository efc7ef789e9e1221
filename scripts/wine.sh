# Wine for the Windows tests; sourced by test.sh and by the end-to-end scripts.
#   vorel_wine_start: makes the prefix build/wineprefix when missing, keeps a server alive for
#                     five minutes after its last client, exports WINEPREFIX and WINEDEBUG.
#   vorel_wine_stop:  ends that server.

_vorel_wine_root() { cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd; }

vorel_wine_start() {
    export WINEPREFIX="${VOREL_WINEPREFIX:-$(_vorel_wine_root)/build/wineprefix}"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"  # no Mono or Gecko prompts
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        echo "Creating the Wine prefix $WINEPREFIX"
        # wineboot opens no window, so it needs no display.
        DISPLAY= wineboot -i >/dev/null 2>&1 || true
        wineserver -w
        # Without a window manager, managed windows never get the keyboard focus.
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
        wineserver -w
    fi
    # A server that outlives single runs: every wine start then takes a fraction of a second.
    # When one is running already, this one sees it and leaves.
    wineserver -p300 2>/dev/null || true
    # The first program of a server starts Wine's background services, which live as long as the
    # server and keep the standard output of whoever started them open: started from ctest, they
    # would hold the test's pipe for the server's five minutes. Start them here, on /dev/null.
    wine cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
}

vorel_wine_stop() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    wineserver -k 2>/dev/null || true
}
