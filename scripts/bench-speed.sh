#!/usr/bin/env bash
# Times ombrix-strip against its peers in one run, one thread each, file to
# /dev/null, on two inputs: the generated legacy page (100 MB) stripped with
# examples/legacy.tag, and real HTML (Debian's apache2-doc manual, installed
# when missing, concatenated to about 64 MB) with a realistic setup. The
# peers: `wc -l` (the floor: reading the bytes and nothing more), `perl -pe`
# and `sed -E` doing a comparable regex strip, and tidy (installed when
# missing). Each time is best of RUNS (default 3; the slow peers run once)
# and shown as a ratio to ours. Then the peak memory of the strip and the
# harvest on two pages of MEM_MB (default 1024), the strip with and without
# the Drop list and kept attributes: one that is a single line, one whose
# only emptied tag spans a million lines, and one line of words without
# tags. Prints a Markdown table; asserts nothing. RUNS 0 measures the
# memory alone.
#   scripts/bench-speed.sh [RUNS] [MEM_MB]
source "$(dirname "$0")/setup-env.sh"
runs=${1:-3}
mem_mb=${2:-1024}
for pkg in apache2-doc tidy; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed"; then
    SUDO=""
    [[ $(id -u) == 0 ]] || SUDO=sudo
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "$pkg" >/dev/null
  fi
done
configure "$BUILD" -DOMBRIX_BENCH=ON
cmake --build "$BUILD" --target ombrix-strip ombrix_bench -j "$JOBS" >/dev/null
tool="$BUILD/ombrix-strip"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$BUILD/bench/ombrix_bench" --generate "$work/legacy.html" 100 >/dev/null
mapfile -d '' pages < <(find /usr/share/doc/apache2-doc/manual -name '*.html*' ! -name '*.gz' -print0 | sort -z)
while (($(stat -c %s "$work/manual.html" 2>/dev/null || echo 0) < 64 * 1000000)); do
  cat "${pages[@]}" >>"$work/manual.html"
done

legacy=(-s "$ROOT/examples/legacy.tag")
real=(--no-setup --remove=FONT --remove=SPAN --remove=CENTER --remove=B --remove=I --remove=CODE
  --remove='<!--' --empty=P --empty=TD --nbsp)
drop=(--drop=SCRIPT --drop=STYLE --drop=NOSCRIPT --empty=A --empty=IMG
  --keep-attr=A:href,title --keep-attr=IMG:src,alt)
# The peers' strip: the realistic setup's tags removed, P and TD emptied,
# comments within a line and every &nbsp; removed, runs of spaces shrunk.
perl_strip='s/<\/?(?:font|span|center|b|i|code)\b[^>]*>//gi; s/<!--.*?-->//g; s/<(\/?)(p|td)\b[^>]*>/<$1$2>/gi; s/&nbsp;//gi; s/ +/ /g'
sed_strip='s/<\/?(font|span|center|b|i|code)([ \t][^>]*)?>//gI; s/<!--([^-]|-[^-])*-->//g; s/<(\/?)(p|td)([ \t][^>]*)?>/<\1\2>/gI; s/&nbsp;//gI; s/ +/ /g'

# Nanoseconds: the best of N runs of a command, its output thrown away.
best() {
  local n=$1 best= start t
  shift
  for ((k = 0; k < n; k++)); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    t=$(($(date +%s%N) - start))
    [[ -z $best || $t -lt $best ]] && best=$t
  done
  echo "$best"
}

declare -A T
measure() {  # measure INPUT_KEY FILE SETUP_ARRAY_NAME
  local key=$1 file=$2
  local -n setup=$3
  T[$key,wc]=$(best "$runs" wc -l "$file")
  T[$key,ours]=$(best "$runs" "$tool" "${setup[@]}" "$file")
  T[$key,drop]=$(best "$runs" "$tool" "${setup[@]}" "${drop[@]}" "$file")
  T[$key,harvest]=$(best "$runs" "$tool" --harvest="$file")
  T[$key,perl]=$(best 1 perl -pe "$perl_strip" "$file")
  T[$key,sed]=$(best 1 sed -E "$sed_strip" "$file")
  T[$key,tidy]=$(best 1 tidy -q -c --show-warnings no --show-errors 0 --force-output yes "$file")
}
if ((runs > 0)); then
  measure legacy "$work/legacy.html" legacy
  measure real "$work/manual.html" real

cell() {  # time and ratio to ours
  awk -v t="${T[$1,$2]}" -v o="${T[$1,ours]}" 'BEGIN { printf "%.3f s, %.2fx", t / 1e9, t / o }'
}
lsize=$(($(stat -c %s "$work/legacy.html") / 1000000))
rsize=$(($(stat -c %s "$work/manual.html") / 1000000))
echo "One thread, file to /dev/null, best of $runs (perl, sed, tidy: one run); each time, then its ratio to ours:"
echo
echo "| command | legacy page, $lsize MB, examples/legacy.tag | apache2-doc HTML, $rsize MB, realistic setup |"
echo "|---|---|---|"
echo "| \`wc -l\` (the floor) | $(cell legacy wc) | $(cell real wc) |"
echo "| \`ombrix-strip\` | $(cell legacy ours) | $(cell real ours) |"
echo "| \`ombrix-strip\` with a Drop list and kept attributes | $(cell legacy drop) | $(cell real drop) |"
echo "| \`ombrix-strip --harvest\` | $(cell legacy harvest) | $(cell real harvest) |"
echo "| \`perl -pe\` regex strip | $(cell legacy perl) | $(cell real perl) |"
echo "| \`sed -E\` regex strip | $(cell legacy sed) | $(cell real sed) |"
echo "| \`tidy -c\` | $(cell legacy tidy) | $(cell real tidy) |"
fi
rm -f "$work/legacy.html" "$work/manual.html"

# Peak memory, in MB, of one command.
peak_mb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1 | awk '{printf "%.0f", $1 / 1024}'; }
mb=$((mem_mb * 1048576))
# A page that is one line: the generated page without its line breaks.
"$BUILD/bench/ombrix_bench" --generate "$work/gen.html" "$mem_mb" >/dev/null
tr -d '\r\n' <"$work/gen.html" | head -c "$mb" >"$work/one-line.html" || true
rm -f "$work/gen.html"
# A page whose one emptied tag spans a million lines.
per_line=$((mb / 1000000 - 1))
{
  printf '<p class=x\n'
  yes "$(head -c "$per_line" /dev/zero | tr '\0' 'a')" | head -n 1000000 || true
  printf '>text</p>\n'
} >"$work/long-tag.html"
# A page that is one line of words, with no tag to cut it after.
yes 'plain words and 42 numbers' | tr '\n' ' ' | head -c "$mb" >"$work/words.html" || true
echo
echo "| peak memory (MB), $mem_mb MB page | strip | strip with a Drop list and kept attributes | harvest |"
echo "|---|---|---|---|"
for page in one-line long-tag words; do
  echo "| $page | $(peak_mb "$tool" "${real[@]}" "$work/$page.html") |" \
    "$(peak_mb "$tool" "${real[@]}" "${drop[@]}" "$work/$page.html") |" \
    "$(peak_mb "$tool" --harvest="$work/$page.html") |"
done
