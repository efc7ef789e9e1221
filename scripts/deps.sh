# Debian packages the project needs; sourced by run.sh and test.sh.
VOREL_BUILD_PACKAGES=(cmake g++ make pkg-config qt6-base-dev libx11-dev libxcb1-dev libxcb-shm0-dev
  libxcb-randr0-dev libxkbcommon-x11-dev libglib2.0-dev libpam0g-dev libgtest-dev libgmock-dev
  libbenchmark-dev)
VOREL_RUN_PACKAGES=(xvfb xdotool imagemagick x11-utils)
VOREL_TEST_PACKAGES=(libpam-wrapper libglib2.0-bin gsettings-desktop-schemas dconf-cli
  dconf-gsettings-backend x11-xserver-utils x11-xkb-utils xautolock dpkg-dev file lintian man-db
  libxtst-dev
  googletest
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine
  clang libclang-rt-dev)  # the fuzz preset: clang alone lacks libFuzzer and the sanitizer runtimes

# vorel_install_deps run|test: installs whichever of the packages are missing.
vorel_install_deps() {
  local wanted=("${VOREL_BUILD_PACKAGES[@]}" "${VOREL_RUN_PACKAGES[@]}")
  [ "${1:-}" = test ] && wanted+=("${VOREL_TEST_PACKAGES[@]}")
  local missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}
