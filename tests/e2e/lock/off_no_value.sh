#!/usr/bin/env bash
# No value of lock-enabled of the user's own: unprotected, a key ends the saver at once.
source "$(dirname "$0")/common.sh"
lock_switch none
expect_unprotected
lock_pass
