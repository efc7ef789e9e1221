#!/usr/bin/env bash
# The progress run.sh and deps.sh show (scripts/progress.sh), on real builds of a small project
# with Ninja and with make: lines that climb to 100 % of the steps, the whole output in the log,
# and a failing build's status passed on with its error in the log; and apt-get's three stages,
# from lines in the form apt-get writes them, each counted against the packages it announced.
# Usage: progress.sh SOURCE_DIR
set -uo pipefail
source "$VOREL_E2E_LIB"
source "$1/scripts/progress.sh"
work=$(mktemp -d /tmp/vorel-progress.XXXXXX)
trap 'rm -rf "$work"' EXIT

mkdir "$work/src"
sources=""
for i in $(seq 1 12); do
    echo "int f$i() { return $i; }" >"$work/src/f$i.cpp"
    sources="$sources f$i.cpp"
done
echo "cmake_minimum_required(VERSION 3.25)
project(many CXX)
add_library(many STATIC $sources)" >"$work/src/CMakeLists.txt"

# percentages FILE: the percentages of the progress lines, one a line.
percentages() { sed -n 's/^building: \([0-9]*\)% \[[0-9]*\/[0-9]*\] .*/\1/p' "$1"; }

for generator in Ninja "Unix Makefiles"; do
    tree="$work/build-${generator// /-}"
    cmake -S "$work/src" -B "$tree" -G "$generator" >/dev/null 2>&1 || vorel_e2e_fail "$generator: cannot configure"
    vorel_progress building "$work/build.log" cmake --build "$tree" -j 2 2>"$work/shown" ||
        vorel_e2e_fail "$generator: a good build's status is $?"
    [ "$(head -n1 "$work/shown")" = "building ..." ] || vorel_e2e_fail "$generator: no first line: $(cat "$work/shown")"
    [ "$(percentages "$work/shown" | tail -n1)" = 100 ] ||
        vorel_e2e_fail "$generator: the progress does not end at 100 %: $(cat "$work/shown")"
    [ "$(percentages "$work/shown" | wc -l)" -ge 3 ] || vorel_e2e_fail "$generator: too few steps shown: $(cat "$work/shown")"
    percentages "$work/shown" | sort -n -c 2>/dev/null || vorel_e2e_fail "$generator: the progress goes back: $(cat "$work/shown")"
    for i in $(seq 1 12); do
        grep -q "f$i\.cpp" "$work/build.log" || vorel_e2e_fail "$generator: the log lacks the step for f$i.cpp"
    done
    # A broken file: the status is the build's, the compiler's message is in the log.
    echo "int broken( { return ; }" >"$work/src/f7.cpp"
    : >"$work/build.log"
    vorel_progress building "$work/build.log" cmake --build "$tree" -j 2 2>"$work/shown" &&
        vorel_e2e_fail "$generator: a failed build's status is 0"
    grep -q "error" "$work/build.log" || vorel_e2e_fail "$generator: the log lacks the compiler's error"
    echo "int f7() { return 7; }" >"$work/src/f7.cpp"
    : >"$work/build.log"
done

# apt-get: three packages, each fetched, unpacked and set up.
apt_run() {
    echo "Reading package lists..."
    echo "The following NEW packages will be installed:"
    echo "  liba libb libc"
    echo "0 upgraded, 3 newly installed, 0 to remove and 5 not upgraded."
    local p n=0
    for p in liba libb libc; do
        n=$((n + 1))
        echo "Get:$n http://deb.debian.org/debian bookworm/main amd64 $p amd64 1.0-1 [10.0 kB]"
    done
    for p in liba libb libc; do echo "Unpacking $p:amd64 (1.0-1) ..."; done
    for p in liba libb libc; do echo "Setting up $p:amd64 (1.0-1) ..."; done
}
vorel_progress installing "$work/apt.log" apt_run 2>"$work/shown" || vorel_e2e_fail "the apt run's status is $?"
for stage in "fetching libc" "unpacking libc:amd64" "setting up libc:amd64"; do
    grep -qx "installing: 100% \[3/3\] $stage" "$work/shown" ||
        vorel_e2e_fail "no 'installing: 100% [3/3] $stage' in: $(cat "$work/shown")"
done
grep -qx "installing: 33% \[1/3\] setting up liba:amd64" "$work/shown" ||
    vorel_e2e_fail "setting up is not counted from its start: $(cat "$work/shown")"
[ "$(wc -l <"$work/apt.log")" -eq 13 ] || vorel_e2e_fail "the apt log is not the whole output"
echo PASS
