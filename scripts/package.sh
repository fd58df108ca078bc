#!/usr/bin/env bash
# Builds the two Debian packages, ombrix-strip and ombrix, into build/packages,
# from the main build (configured for /usr with Debian's build flags; see
# configure_main), the one the tests ran against.
source "$(dirname "$0")/setup-env.sh"

out="$BUILD/packages"
configure_main "$BUILD" -DOMBRIX_GUI=ON
cmake --build "$BUILD" -j "$JOBS" --target ombrix-strip ombrix
rm -rf "$out"
mkdir -p "$out"
(cd "$BUILD" && cpack -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb
