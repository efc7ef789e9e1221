#!/usr/bin/env bash
# Without the desktop's schema the setting cannot be on: unprotected, and GSettings is not asked
# for a schema it does not have.
source "$(dirname "$0")/common.sh"
lock_switch true
export GSETTINGS_SCHEMA_DIR="$VOREL_LOCK_FIXTURES/schemas/none"
expect_unprotected
grep -q "Settings schema" "$WORK/saver.err" && vorel_e2e_fail "GSettings complained about the schema"
lock_pass
