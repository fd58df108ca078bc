#!/usr/bin/env bash
# How often the window shows an undeclared legacy page in the right encoding.
# The translated pages of Debian's apache2-doc manual (installed when
# missing) have their character references spelled out as characters and
# their encoding declaration removed, and are written in each language's
# legacy encodings (characters an encoding lacks stay references, as on a
# real legacy page). A page counts as right when the encoding the window
# picks is the one it was written in or reads it as the same text. Pages
# that come out pure ASCII are left out: any encoding reads them.
# Prints the share per language and encoding and in all, for the detection
# of this tree and for that of an earlier commit (built from its sources
# with the same driver), and the pages the current one gets wrong.
#   scripts/measure-encoding.sh [EARLIER-COMMIT]   (default d076160)
source "$(dirname "$0")/setup-env.sh"
before_rev=${1:-d076160}
manual=/usr/share/doc/apache2-doc/manual
if ! dpkg-query -W -f='${Status}' apache2-doc 2>/dev/null | grep -q "ok installed"; then
  SUDO=""
  [[ $(id -u) == 0 ]] || SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq apache2-doc >/dev/null
fi
configure "$BUILD" -DOMBRIX_GUI=ON
cmake --build "$BUILD" --target ombrix-detect-encoding -j "$JOBS" >/dev/null
after="$BUILD/ui/qt/ombrix-detect-encoding"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The earlier detection: its sources at that commit with this driver.
mkdir "$work/before"
git -C "$ROOT" archive "$before_rev" ui/qt | tar -x -C "$work/before"
(cd "$work/before" && g++ -std=c++20 -O2 -fPIC -I. $(pkg-config --cflags Qt6Core uchardet) \
  "$ROOT/ui/qt/tools/detect_encoding.cpp" ui/qt/charset_*.cpp ui/qt/text_codec.cpp \
  -o detect $(pkg-config --libs Qt6Core uchardet))
before="$work/before/detect"

python3 - "$manual" "$work/pages" "$before" "$after" <<'EOF'
import html, pathlib, re, subprocess, sys
from collections import defaultdict

manual, out, before, after = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3], sys.argv[4]
# Each translation's legacy encodings, by their usual names.
LEGACY = {
    "en": ["windows-1252"],
    "da": ["windows-1252", "ISO-8859-1", "ISO-8859-15"],
    "de": ["windows-1252", "ISO-8859-1", "ISO-8859-15"],
    "es": ["windows-1252", "ISO-8859-1", "ISO-8859-15"],
    "fr": ["windows-1252", "ISO-8859-1", "ISO-8859-15"],
    "pt-br": ["windows-1252", "ISO-8859-1", "ISO-8859-15"],
    "ja": ["EUC-JP", "Shift_JIS"],
    "ko": ["EUC-KR"],
    "ru": ["KOI8-R", "windows-1251"],
    "zh-cn": ["GB18030", "GBK"],
    "tr": ["windows-1254", "ISO-8859-9"],
}
# Python's codec for each name the window may give: the one it reads with.
CODEC = {
    "utf-8": "utf-8", "windows-1252": "cp1252", "iso-8859-1": "latin-1", "iso-8859-15": "iso8859-15",
    "iso-8859-2": "iso8859-2", "windows-1250": "cp1250", "windows-1251": "cp1251", "windows-1254": "cp1254",
    "iso-8859-9": "iso8859-9", "koi8-r": "koi8-r", "koi8-u": "koi8-u", "euc-jp": "euc-jp", "shift_jis": "cp932",
    "cp932": "cp932", "euc-kr": "cp949", "uhc": "cp949", "cp949": "cp949", "gbk": "gbk", "gb18030": "gb18030",
    "big5": "big5", "windows-874": "cp874", "tis-620": "cp874", "ibm866": "cp866", "ibm855": "cp855",
    "x-mac-cyrillic": "mac-cyrillic", "mac-cyrillic": "mac-cyrillic", "windows-1253": "cp1253",
    "windows-1255": "cp1255", "windows-1256": "cp1256", "windows-1257": "cp1257", "windows-1258": "cp1258",
    "iso-8859-5": "iso8859-5", "iso-8859-7": "iso8859-7", "iso-8859-8": "iso8859-8", "iso-8859-3": "iso8859-3",
    "iso-8859-4": "iso8859-4", "iso-8859-13": "iso8859-13", "iso-8859-16": "iso8859-16", "viscii": "cp1258",
}
# How the page is written: the strict codec of the name.
WRITE = {"Shift_JIS": "shift_jis", "EUC-KR": "euc-kr", "ISO-8859-1": "latin-1"}
MARKUP = {"lt", "gt", "amp", "quot", "apos", "#60", "#62", "#38", "#34", "#39", "#x3c", "#x3e", "#x26"}
declaration = re.compile(r"<meta[^>]*charset[^>]*>|(?<=<\?xml)[^>]*?encoding=[\"'][^\"']*[\"']", re.I)
reference = re.compile(r"&(#[0-9]+|#[xX][0-9a-fA-F]+|[A-Za-z][A-Za-z0-9]*);")

truth = {}
for lang, encodings in LEGACY.items():
    for page in sorted((manual / lang).rglob("*.html")):
        raw = page.read_bytes()
        own = re.search(rb"charset=([A-Za-z0-9_-]+)", raw[:1024])
        text = raw.decode(own.group(1).decode() if own else "utf-8", errors="replace")
        if not re.search(r'<html[^>]*lang="%s"' % re.escape(lang), text):
            continue  # an untranslated page
        text = declaration.sub("", text)
        text = reference.sub(lambda m: m.group(0) if m.group(1).lower() in MARKUP else html.unescape(m.group(0)), text)
        for enc in encodings:
            data = text.encode(WRITE.get(enc, CODEC[enc.lower()]), "xmlcharrefreplace")
            if data.isascii():
                continue
            path = out / lang / enc / page.relative_to(manual / lang)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
            truth[str(path)] = (lang, enc)

def shown(tool):
    files = sorted(truth)
    result = {}
    for i in range(0, len(files), 200):
        run = subprocess.run([tool] + files[i:i + 200], capture_output=True, text=True, check=True)
        for line in run.stdout.splitlines():
            name, path = line.split("\t", 1)
            result[path] = name
    return result

def right(path, name):
    want = truth[path][1]
    codec = CODEC.get(name.lower())
    if codec is None:
        return False
    data = pathlib.Path(path).read_bytes()
    try:
        return data.decode(codec) == data.decode(CODEC[want.lower()])
    except UnicodeDecodeError:
        return False

runs = {"before": shown(before), "after": shown(after)}
table = defaultdict(lambda: {"pages": 0, "before": 0, "after": 0})
for path, (lang, enc) in truth.items():
    row = table[(lang, enc)]
    row["pages"] += 1
    for run in runs:
        row[run] += right(path, runs[run][path])

def share(n, d):
    return f"{100.0 * n / d:5.1f}%" if d else "    -"

print(f"{'language':8} {'written in':13} {'pages':>5} {'before':>7} {'after':>7}")
totals = defaultdict(lambda: {"pages": 0, "before": 0, "after": 0})
for (lang, enc), row in sorted(table.items()):
    print(f"{lang:8} {enc:13} {row['pages']:5} {share(row['before'], row['pages']):>7} {share(row['after'], row['pages']):>7}")
    group = "other scripts" if lang in ("ja", "ko", "ru", "zh-cn") else "Latin script"
    for key in (group, "all"):
        for k in row:
            totals[key][k] += row[k]
print()
for key in ("Latin script", "other scripts", "all"):
    t = totals[key]
    print(f"{key:22} {t['pages']:5} {share(t['before'], t['pages']):>7} {share(t['after'], t['pages']):>7}")

for run in runs:
    wrong = defaultdict(int)
    for path, (lang, enc) in truth.items():
        if not right(path, runs[run][path]):
            wrong[(lang, enc, runs[run][path])] += 1
    if wrong:
        print(f"\nWrong {run} (language, written in -> shown in: pages):")
        for (lang, enc, name), n in sorted(wrong.items()):
            print(f"  {lang} {enc} -> {name}: {n}")
EOF
