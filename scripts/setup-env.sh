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

# The main build, configured as the packages are built: for /usr, with the
# compiler and linker flags Debian builds its own packages with (all
# hardening; build type None, so CMake puts no -O3 over them), so that the
# tests exercise what ships. The dates inside the packages come from the
# last commit, so that a build can be repeated. `cmake --install` and cpack
# install what is built and build nothing more.
configure_main() {  # configure_main DIR [cmake options...]
  local dir=$1
  shift
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || date +%s)}
  export SOURCE_DATE_EPOCH
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DOMBRIX_DEBIAN_DOCS=ON "$@" >/dev/null
}

# The clang tree with AddressSanitizer and UndefinedBehaviorSanitizer: the
# fuzz targets, and the tests run sanitized.
SANITIZED_BUILD="$BUILD/fuzz"
configure_sanitized() {  # configure_sanitized [cmake options...]
  cmake -S "$ROOT" -B "$SANITIZED_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DOMBRIX_FUZZ=ON -DOMBRIX_TESTS=ON -DOMBRIX_GUI=OFF -DOMBRIX_BENCH=OFF -DOMBRIX_UNITY_TESTS=ON "$@" >/dev/null
}
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
