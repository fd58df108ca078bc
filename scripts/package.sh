#!/usr/bin/env bash
# Builds the two Debian packages, ombrix-strip and ombrix, into build/packages,
# from a build of their own configured for /usr with Debian's build flags.
source "$(dirname "$0")/setup-env.sh"

dir="$BUILD/package"
out="$BUILD/packages"
# The compiler and linker flags Debian builds its own packages with, all
# hardening included; the dates inside the packages come from the last commit,
# so that a build can be repeated.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH

configure "$dir" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DOMBRIX_GUI=ON -DOMBRIX_TESTS=OFF -DOMBRIX_BENCH=OFF -DOMBRIX_SANITIZE=OFF
cmake --build "$dir" -j "$JOBS" --target ombrix-strip ombrix
rm -rf "$out"
mkdir -p "$out"
(cd "$dir" && cpack -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb
