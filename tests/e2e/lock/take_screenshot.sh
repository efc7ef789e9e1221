#!/usr/bin/env bash
# Not a test: refreshes docs/images/password-prompt.png, the locked saver's prompt over the aging
# picture, from the real program under pam_wrapper. From the build folder's environment:
#   VOREL_SAVER=build/linux/vorel-screensaver VOREL_TOOLS=build/linux/tools \
#   VOREL_E2E_LIB=tests/e2e/lib.sh VOREL_LOCK_FIXTURES=build/linux/lock-fixtures \
#   VOREL_PAM_PRELOAD=/usr/lib/x86_64-linux-gnu/libpam_wrapper.so \
#       bash tests/e2e/lock/take_screenshot.sh 118 docs/images
source "$(dirname "$0")/common.sh"
out=${2:?second argument: the folder for the picture}
mkdir -p "$out"

lock_switch true
vorel_e2e_setup_screen "$DISPLAY_NUMBER" "${WIDTH}x${HEIGHT}"
# Blotches that grow fast, so that a few seconds show what hours would.
vorel_write_settings "$SETTINGS_FILE" 6 4 40 50
start_saver
expect_held "at the start"
sleep 6
ask_for_prompt
"$VOREL_IMPORT" -window root -resize 50% -depth 8 "$out/password-prompt.png"
xdotool key Escape
wait_prompt_gone 5 || vorel_e2e_fail "the prompt did not close"
unlock
echo "picture in $out"
