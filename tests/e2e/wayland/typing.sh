#!/usr/bin/env bash
# What is typed into the lock's prompt is what the compositor's keymap makes of the keys: each
# layout group of the keyboard's keymap, a dead key, the Compose key; a flood of keys changes
# nothing. Keys come from a virtual keyboard that sends a keymap of its own, as a real keyboard
# with that layout does.
source "$(dirname "$0")/common.sh"
wl_one_output
keys() { wl_as "$VOREL_TOOLS/vorel-wayland-input" keys "$@" || vorel_e2e_fail "keys not sent: $*"; }

# layouts|options|group|password|keys (the password as that layout reads the keys)
scenes=(
  "us,de||0|yz-1|AD06 AB01 AE11 AE01"
  "us,de||1|zyß1|AD06 AB01 AE11 AE01"
  "us,de||1|Café|+LFSH AB03 -LFSH AC01 AC04 AE12 AD03"
  "us|compose:ralt|0|Vé|+LFSH AB04 -LFSH RALT AC11 AD03"
)
first=1
for scene in "${scenes[@]}"; do
  IFS='|' read -r layouts options group password word <<<"$scene"
  echo "$layouts group $group: $password"
  printf '%s:%s:vorel-screensaver\n' "$(head -1 "$WL/passdb" | cut -d: -f1)" "$password" >"$WL/passdb"
  wl_saver saver 1
  wl_wait_aged HEADLESS-1 "$WL/shots/HEADLESS-1.png" -20 20 || vorel_e2e_fail "did not lock"
  keys "$layouts" "$options" "$group" LFSH
  wl_wait_pixel HEADLESS-1 $PANEL_X $PANEL_Y "$PANEL_RGB" 15 || vorel_e2e_fail "no prompt came up"
  if [ "$first" = 1 ]; then
    # A flood into the prompt, then Esc: the run goes on, and the next prompt starts empty.
    keys "$layouts" "$options" "$group" '*3000' AC01 ESC
    wl_wait_pixel HEADLESS-1 $PANEL_X $PANEL_Y "$PANEL_RGB" 10 not || vorel_e2e_fail "Esc kept the prompt"
    vorel_e2e_running || vorel_e2e_fail "a flood of keys ended the run"
    keys "$layouts" "$options" "$group" LFSH
    wl_wait_pixel HEADLESS-1 $PANEL_X $PANEL_Y "$PANEL_RGB" 15 || vorel_e2e_fail "no prompt after the flood"
    first=0
  fi
  # shellcheck disable=SC2086
  keys "$layouts" "$options" "$group" $word RTRN
  vorel_e2e_expect_end 20 0
done
echo PASS
