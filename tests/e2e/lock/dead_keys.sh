#!/usr/bin/env bash
# Dead keys type what they type on the desktop: the German acute, the French circumflex, and the
# apostrophe of the international US layout (a dead key followed by a space).
source "$(dirname "$0")/common.sh"
typing_setup
lock_switch true

# layout|variant|what the desktop reads|keys
scenes=(
    "de||Café|LFSH+AB03 AC01 AC04 AE12 AD03"
    "fr||rêve|AD04 AD11 AD03 AB04 AD03"
    "us|intl|it's|AD08 AD05 AC11 SPCE AC02"
)
for scene in "${scenes[@]}"; do
    IFS='|' read -r layout variant wanted word <<<"$scene"
    setxkbmap -layout "$layout" -variant "$variant"
    # shellcheck disable=SC2086
    expect_reading "$wanted" $word
    password_is "$wanted"
    start_saver
    # shellcheck disable=SC2086
    unlock_with_keys $word
done
setxkbmap -layout us -variant ''
lock_pass
