#!/usr/bin/env bash
# Times ombrix-strip on real HTML (Debian's apache2-doc manual, installed when
# missing, concatenated to about 64 MB) with the three lists alone and with
# the Drop list and kept attributes in use, each against `wc -l` over the
# same file as the floor; best of five runs each, file to /dev/null. Prints
# the figures and the ratios; asserts nothing.
#   scripts/bench-lists.sh [MB]
source "$(dirname "$0")/setup-env.sh"
mb=${1:-64}
if ! dpkg-query -W -f='${Status}' apache2-doc 2>/dev/null | grep -q "ok installed"; then
  SUDO=""
  [[ $(id -u) == 0 ]] || SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq apache2-doc >/dev/null
fi
configure "$BUILD"
cmake --build "$BUILD" --target ombrix-strip -j "$JOBS" >/dev/null
tool="$BUILD/ombrix-strip"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The manual's pages in every language, again and again up to the size.
mapfile -d '' pages < <(find /usr/share/doc/apache2-doc/manual -name '*.html*' ! -name '*.gz' -print0 | sort -z)
while (($(stat -c %s "$work/manual.html" 2>/dev/null || echo 0) < mb * 1000000)); do
  cat "${pages[@]}" >>"$work/manual.html"
done
size=$(stat -c %s "$work/manual.html")

three=(--no-setup --remove=FONT --remove=SPAN --remove=CENTER --remove=B --remove=I --remove=CODE
  --remove='<!--' --empty=P --empty=TD --nbsp)
four=("${three[@]}" --drop=SCRIPT --drop=STYLE --drop=NOSCRIPT --empty=A --empty=IMG
  --keep-attr=A:href,title --keep-attr=IMG:src,alt)

best() {
  local best= start t
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$@" >/dev/null
    t=$(($(date +%s%N) - start))
    [[ -z $best || $t -lt $best ]] && best=$t
  done
  echo "$best"
}
floor=$(best wc -l "$work/manual.html")
t3=$(best "$tool" "${three[@]}" "$work/manual.html")
t4=$(best "$tool" "${four[@]}" "$work/manual.html")
h=$(best "$tool" --harvest="$work/manual.html" --attributes)
row() { awk -v n="$1" -v t="$2" -v f="$floor" -v b="$size" -v r="$t3" \
  'BEGIN { printf "%-44s %8.0f MB/s %7.3f s %6.2fx wc -l %6.2fx three lists\n", n, b * 1000 / t, t / 1e9, t / f, t / r }'; }
echo "$((size / 1000000)) MB of apache2-doc HTML, best of 5, to /dev/null:"
row "wc -l" "$floor"
row "strip, three lists" "$t3"
row "strip, with Drop list and kept attributes" "$t4"
row "harvest with --attributes" "$h"
