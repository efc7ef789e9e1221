#!/usr/bin/env bash
# The administrator's mandatory value counts, whatever the user's own settings say.
source "$(dirname "$0")/common.sh"
lock_switch false
mandatory_lock_setting true
setup_screen
start_saver
expect_held "mandatory lock"
unlock
lock_pass
