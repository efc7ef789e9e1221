#!/usr/bin/env bash
# A build with BUILD_TESTING off, as the package preset makes it, is configured with GoogleTest,
# Google Benchmark and pam_wrapper out of reach; it registers no test, builds nothing under tests/
# or bench/ by default, and still knows the two programs and the demo's tools for run.sh.
# Usage: without_tests.sh SOURCE_DIR
set -uo pipefail
source "$VOREL_E2E_LIB"
tree=$(mktemp -d /tmp/vorel-without-tests.XXXXXX)
trap 'rm -rf "$tree"' EXIT
cmake -S "$1" -B "$tree" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_pam_wrapper=ON \
    >"$tree/configure.log" 2>&1 || { cat "$tree/configure.log"; vorel_e2e_fail "configuring failed"; }
tests=$(ctest --test-dir "$tree" -N | sed -n 's/^Total Tests: //p')
[ "$tests" = 0 ] || vorel_e2e_fail "$tests tests registered: $(ctest --test-dir "$tree" -N)"
# Every command the default target runs (a dry run would stop at the check of the source globs).
plan=$(ninja -C "$tree" -t commands all) || vorel_e2e_fail "ninja cannot list the default build"
grep -E 'tests/|bench/' <<<"$plan" && vorel_e2e_fail "the default build runs the commands above"
for target in vorel-screensaver vorel-screensaver-ui; do
    grep -qE -- "-o $target( |\$)" <<<"$plan" || vorel_e2e_fail "the default build does not link $target"
done
ninja -C "$tree" -t commands vorel-sample-desktop vorel-pixel-check >/dev/null ||
    vorel_e2e_fail "no demo tools for run.sh"
echo PASS
