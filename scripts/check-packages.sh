#!/usr/bin/env bash
# Builds the two .deb packages and checks them as a user gets them: unpacked
# into a scratch root, the installed programs run, the installed setup strips
# the installed example, the desktop entry, AppStream file, manual pages and
# completion hold up, and lintian finds no error. Every check runs; the script
# fails at the end if any failed.
source "$(dirname "$0")/setup-env.sh"

"$ROOT/scripts/package.sh" >/dev/null

failed=()
fail() {
  echo "FAIL: $*" >&2
  failed+=("$1")
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
mkdir "$root"

strip_deb=("$BUILD"/packages/ombrix-strip_*.deb)
gui_deb=("$BUILD"/packages/ombrix_*.deb)
for deb in "${strip_deb[0]}" "${gui_deb[0]}"; do
  [[ -f $deb ]] || {
    echo "FAIL: no package $deb" >&2
    exit 1
  }
  dpkg-deb -x "$deb" "$root"
done
version=$(dpkg-deb -f "${strip_deb[0]}" Version)

echo "== dependencies"
strip_depends=$(dpkg-deb -f "${strip_deb[0]}" Depends)
gui_depends=$(dpkg-deb -f "${gui_deb[0]}" Depends)
echo "ombrix-strip: $strip_depends"
echo "ombrix: $gui_depends"
[[ $strip_depends != *qt* ]] || fail "ombrix-strip depends on Qt"
[[ $gui_depends == *libqt6widgets6* ]] || fail "ombrix does not depend on the Qt 6 runtime"
[[ $gui_depends == *"ombrix-strip (= $version)"* ]] || fail "ombrix does not depend on ombrix-strip $version"

echo "== installed programs"
strip="$root/usr/bin/ombrix-strip"
examples="$root/usr/share/doc/ombrix-strip/examples"
line=$("$strip" --version | head -n 1) || true
[[ $line == "ombrix-strip (Ombrix) $version" ]] || fail "ombrix-strip --version printed '$line', the package is $version"
# No display: --version must answer before any window exists.
line=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=no-such-platform "$root/usr/bin/ombrix" --version | head -n 1) || true
[[ $line == "ombrix $version" ]] || fail "ombrix --version printed '$line', the package is $version"

# The installed setup removes META and comments and empties BODY, P, TABLE, TD
# and TR; the page's text stays. (A FONT right after a removed CENTER stays,
# by the classic rules, so FONT is no sign here.)
out="$scratch/legacy.out"
if "$strip" --setup "$examples/legacy.tag" <"$examples/legacy.html" >"$out"; then
  grep -qi '<meta\|<!--\|Old opening hours' "$out" && fail "the example still holds a removed tag or comment"
  grep -qi '<\(body\|p\|table\|td\|tr\) ' "$out" && fail "an emptied tag of the example kept attributes"
  grep -q 'Rye loaf' "$out" && grep -q 'Harbour Street Bakery' "$out" || fail "the example lost its text"
  "$strip" --no-setup <"$examples/legacy.html" | cmp -s - "$out" && fail "the installed setup changed nothing"
else
  fail "ombrix-strip could not strip the installed example"
fi

echo "== desktop entry and AppStream"
desktop=("$root"/usr/share/applications/*.desktop)
desktop-file-validate "${desktop[@]}" || fail "desktop-file-validate"
# Opening a page from a file manager must never convert it in place.
grep -qx 'Exec=ombrix' "${desktop[@]}" || fail "the desktop entry does not start a bare window"
grep -q '^MimeType=' "${desktop[@]}" && fail "the desktop entry claims a file type"
# Errors and warnings fail; pedantic hints are shown only, as they come and
# go between AppStream releases.
appstreamcli validate --no-net --pedantic --explain "$root"/usr/share/metainfo/*.xml || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"

echo "== manual pages"
for page in "$root"/usr/share/man/man*/*.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || true
  [[ -z $warnings ]] || fail "${page##*/}: $warnings"
done

echo "== bash completion"
"$ROOT/tests/completion/completion_test.sh" "$root/usr/share/bash-completion/completions" ||
  fail "bash completion"

echo "== build flags and options"
# The packaged programs are compiled with Debian's flags alone: no -O3 of a
# CMake build type over them.
commands=$(ninja -C "$BUILD" -t commands ombrix-strip)
grep -q -- '-fstack-protector-strong' <<<"$commands" || fail "ombrix-strip is not compiled with Debian's flags"
grep -q -- '-O3' <<<"$commands" && fail "ombrix-strip is compiled with -O3 over Debian's flags"
[[ -z $(find "$root/usr/share/doc/ombrix" -name '*.tag' -o -name '*.html' 2>/dev/null) ]] ||
  fail "ombrix carries examples; they belong to ombrix-strip"
# A plain build needs neither GoogleTest nor Google Benchmark when they are
# off, installs no Debian files, builds no developer tool, and without the
# window no window logic.
plain="$scratch/plain"
if cmake -S "$ROOT" -B "$plain" -G Ninja -DOMBRIX_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null; then
  grep -q 'copyright\|changelog' "$plain/cmake_install.cmake" && fail "a plain install installs Debian's copyright or changelog"
  targets=$(ninja -C "$plain" -t targets all)
  grep -q 'ombrix-screenshots\|ombrix-bench-window\|ombrix_bench' <<<"$targets" && fail "a plain build builds developer tools"
  if cmake -S "$ROOT" -B "$plain" -DOMBRIX_GUI=OFF >/dev/null; then
    grep -q 'libombrix_ui' <<<"$(ninja -C "$plain" -t targets all)" && fail "a build without the window builds its logic"
  else
    fail "configuring without the window"
  fi
else
  fail "configuring with the tests off and GoogleTest and Google Benchmark hidden"
fi

echo "== lintian"
lintian --fail-on error "${strip_deb[0]}" "${gui_deb[0]}" || fail "lintian"

if ((${#failed[@]})); then
  printf 'FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "Packages checked: ${strip_deb[0]##*/} ${gui_deb[0]##*/}"
