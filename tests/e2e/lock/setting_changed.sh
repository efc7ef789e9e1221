#!/usr/bin/env bash
# Protection is decided at the start: rewriting or spoiling the setting while locked opens nothing.
source "$(dirname "$0")/common.sh"
start_locked
lock_switch false
ask_for_prompt
xdotool key Escape
wait_prompt_gone 3 || vorel_e2e_fail "Esc did not close the prompt"
printf '\x01\x02 not a keyfile [[[\n' >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
expect_held "after the setting was spoilt"
unlock
lock_pass
