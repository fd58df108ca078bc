# Sourced by the other scripts: installs the Debian packages the build needs
# when any is missing, and sets the shared build folder.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build"
# The build, the tests and their checks: packaging tools for the .deb checks
# (bash-completion to try the installed completion), a
# second monospace font so the editor's font is tested beyond the default one,
# clang with its runtime for the fuzz targets, uchardet for guessing encodings,
# simdjson for JSON Lines records.
PACKAGES=(cmake g++ ninja-build libgtest-dev libbenchmark-dev qt6-base-dev qt6-svg-dev
  libuchardet-dev libsimdjson-dev fonts-noto-mono clang libclang-rt-14-dev
  dpkg-dev fakeroot file lintian desktop-file-utils appstream bash-completion)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) == 0 ]] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

JOBS=$(nproc)
configure() {  # configure DIR [cmake options...]
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}
