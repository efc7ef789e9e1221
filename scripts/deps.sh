#!/usr/bin/env bash
# Debian packages the project needs; sourced by run.sh and test.sh, or run on its own:
#
#   scripts/deps.sh [build|run|test]   (as root, or through sudo; the default is build)
#
#   build  what building the programs and the Debian package needs (the "package" preset)
#   run    that, GoogleTest and Google Benchmark (the "linux" preset) and the demo's tools
#   test   that and everything ./test.sh runs
VOREL_BUILD_PACKAGES=(cmake ninja-build make g++ pkg-config qt6-base-dev libx11-dev libxcb1-dev
  libwayland-dev libxkbcommon-dev
  libxcb-shm0-dev libxcb-randr0-dev libxcb-xinerama0-dev libxkbcommon-x11-dev libglib2.0-dev libpam0g-dev
  dpkg-dev file)  # cpack works out the package's dependencies with dpkg-shlibdeps and file
VOREL_UNIT_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev)
VOREL_RUN_PACKAGES=(xvfb xdotool imagemagick x11-utils)
VOREL_TEST_PACKAGES=(libpam-wrapper libglib2.0-bin gsettings-desktop-schemas dconf-cli
  dconf-gsettings-backend x11-xserver-utils x11-xkb-utils xautolock lintian man-db
  desktop-file-utils libxtst-dev
  xscreensaver xscreensaver-data libxml2-utils
  googletest
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine
  sway swaybg grim wtype swayidle  # the Wayland cases: headless sway 1.7, its pictures and keys
  xwayland jq  # a Wayland session with XWayland, where the X11 saver must refuse
  weston  # a compositor with no way to lock, which the Wayland saver must refuse
  xserver-xephyr  # two monitors for the Windows build: Wine reads Xephyr's Xinerama heads
  ibus  # the lock with a hung input-method daemon
  clang libclang-rt-dev)  # the fuzz preset: clang alone lacks libFuzzer and the sanitizer runtimes

source "$(dirname "${BASH_SOURCE[0]}")/progress.sh"

# vorel_install_deps build|run|test: installs whichever of those packages are missing, showing
# how far apt-get is; its whole output goes to build/deps.log.
vorel_install_deps() {
  local wanted=("${VOREL_BUILD_PACKAGES[@]}")
  case ${1:-} in
    build) ;;
    run) wanted+=("${VOREL_UNIT_PACKAGES[@]}" "${VOREL_RUN_PACKAGES[@]}") ;;
    test) wanted+=("${VOREL_UNIT_PACKAGES[@]}" "${VOREL_RUN_PACKAGES[@]}" "${VOREL_TEST_PACKAGES[@]}") ;;
    *) echo "vorel_install_deps: build, run or test, not '${1:-}'" >&2; return 2 ;;
  esac
  local missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=() log
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  log=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/deps.log
  vorel_progress "updating the package lists" "$log" "${sudo[@]}" apt-get update -q &&
    vorel_progress "installing ${#missing[@]} packages and what they need" "$log" \
      "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" ||
    { tail -20 "$log" >&2; echo "apt-get failed; its whole output is in $log" >&2; return 1; }
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  case ${1:-build} in
    build|run|test) vorel_install_deps "${1:-build}" ;;
    *) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
fi
