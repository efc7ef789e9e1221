#!/usr/bin/env bash
# The GoogleTest program of the Windows window code (vorel_win32_tests.exe, built beside the .scr)
# under Wine in its own X display: its windows need a screen to be shown on and photographed.
source "$(dirname "$0")/common.sh"
TESTS="$(dirname "$VOREL_SCR")/vorel_win32_tests.exe"
[ -f "$TESTS" ] || vorel_e2e_fail "no $TESTS beside the Windows build"
wine_start_on_display "$1" 1024x768
wine "$TESTS" || vorel_e2e_fail "vorel_win32_tests failed"
echo PASS
