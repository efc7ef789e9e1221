#!/usr/bin/env bash
# lock-enabled set to false: unprotected, a key ends the saver at once.
source "$(dirname "$0")/common.sh"
lock_switch false
expect_unprotected
lock_pass
