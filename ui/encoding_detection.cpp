#include "ui/encoding_detection.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace ombrix {

namespace {
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string Lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), Lower);
  return out;
}

bool StartsWithNoCase(std::string_view s, std::size_t at, std::string_view prefix) {
  if (s.size() - std::min(at, s.size()) < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(s[at + i]) != prefix[i]) return false;
  return true;
}

// Reads one attribute of a tag from `at`; false at the tag's end.
bool NextAttribute(std::string_view s, std::size_t& at, std::string& name, std::string& value) {
  while (at < s.size() && (IsSpace(s[at]) || s[at] == '/')) ++at;
  if (at >= s.size() || s[at] == '>') return false;
  const std::size_t nameStart = at;
  while (at < s.size() && !IsSpace(s[at]) && s[at] != '/' && s[at] != '>' && s[at] != '=') ++at;
  name = Lowered(s.substr(nameStart, at - nameStart));
  value.clear();
  while (at < s.size() && IsSpace(s[at])) ++at;
  if (at >= s.size() || s[at] != '=') return true;
  ++at;
  while (at < s.size() && IsSpace(s[at])) ++at;
  if (at < s.size() && (s[at] == '"' || s[at] == '\'')) {
    const char quote = s[at++];
    const std::size_t end = std::min(s.find(quote, at), s.size());
    value = s.substr(at, end - at);
    at = std::min(end + 1, s.size());
  } else {
    const std::size_t valueStart = at;
    while (at < s.size() && !IsSpace(s[at]) && s[at] != '>') ++at;
    value = s.substr(valueStart, at - valueStart);
  }
  return true;
}

// The charset named in a content="text/html; charset=..." value.
std::string CharsetInContent(std::string_view content) {
  const std::string lowered = Lowered(content);
  for (std::size_t at = lowered.find("charset"); at != std::string::npos; at = lowered.find("charset", at)) {
    at += 7;
    while (at < content.size() && IsSpace(content[at])) ++at;
    if (at >= content.size() || content[at] != '=') continue;
    ++at;
    while (at < content.size() && IsSpace(content[at])) ++at;
    if (at < content.size() && (content[at] == '"' || content[at] == '\'')) ++at;
    std::size_t end = at;
    while (end < content.size() && !IsSpace(content[end]) && content[end] != ';' && content[end] != '"' &&
           content[end] != '\'')
      ++end;
    return std::string(content.substr(at, end - at));
  }
  return {};
}

// The charset of one <meta ...> tag whose attributes start at `at`.
std::string MetaCharset(std::string_view s, std::size_t at) {
  std::string name, value, charset, content;
  bool contentType = false;
  while (NextAttribute(s, at, name, value)) {
    if (name == "charset" && charset.empty()) charset = value;
    if (name == "http-equiv") contentType = Lowered(value) == "content-type";
    if (name == "content" && content.empty()) content = value;
  }
  if (!charset.empty()) return charset;
  return contentType ? CharsetInContent(content) : std::string();
}

std::string XmlEncoding(std::string_view s) {
  const std::size_t end = std::min(s.find("?>"), s.size());
  std::size_t at = 5;
  std::string name, value;
  while (at < end && NextAttribute(s.substr(0, end), at, name, value))
    if (name == "encoding") return value;
  return {};
}

std::string Upper(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  return out;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// One name mapped to another: a label in lower case to an encoding's usual
// name, a usual name to its converter or to its evidence bytes.
struct Label {
  std::string_view label;
  std::string_view name;
};

// The labels pages use for each encoding, with browsers' widenings.
constexpr Label kLabels[] = {
    {"utf-8", "UTF-8"},
    {"utf8", "UTF-8"},
    {"unicode-1-1-utf-8", "UTF-8"},
    {"iso-8859-1", "windows-1252"},
    {"iso8859-1", "windows-1252"},
    {"iso_8859-1", "windows-1252"},
    {"latin1", "windows-1252"},
    {"l1", "windows-1252"},
    {"us-ascii", "windows-1252"},
    {"ascii", "windows-1252"},
    {"cp1252", "windows-1252"},
    {"x-cp1252", "windows-1252"},
    {"cp819", "windows-1252"},
    {"iso-8859-2", "ISO-8859-2"},
    {"iso8859-2", "ISO-8859-2"},
    {"latin2", "ISO-8859-2"},
    {"iso-8859-15", "ISO-8859-15"},
    {"iso8859-15", "ISO-8859-15"},
    {"latin9", "ISO-8859-15"},
    {"iso-8859-9", "windows-1254"},
    {"latin5", "windows-1254"},
    {"iso-8859-11", "windows-874"},
    {"tis-620", "windows-874"},
    {"koi8", "KOI8-R"},
    {"koi8-r", "KOI8-R"},
    {"cskoi8r", "KOI8-R"},
    {"koi8-u", "KOI8-U"},
    {"cp866", "IBM866"},
    {"x-mac-cyrillic", "x-mac-cyrillic"},
    {"mac-cyrillic", "x-mac-cyrillic"},
    {"maccyrillic", "x-mac-cyrillic"},
    {"euc-jp", "EUC-JP"},
    {"x-euc-jp", "EUC-JP"},
    {"shift_jis", "Shift_JIS"},
    {"shift-jis", "Shift_JIS"},
    {"sjis", "Shift_JIS"},
    {"x-sjis", "Shift_JIS"},
    {"ms_kanji", "Shift_JIS"},
    {"windows-31j", "Shift_JIS"},
    {"cp932", "Shift_JIS"},
    {"euc-kr", "EUC-KR"},
    {"ks_c_5601-1987", "EUC-KR"},
    {"korean", "EUC-KR"},
    {"windows-949", "EUC-KR"},
    {"cp949", "EUC-KR"},
    {"uhc", "EUC-KR"},
    {"gb2312", "GBK"},
    {"gbk", "GBK"},
    {"x-gbk", "GBK"},
    {"cp936", "GBK"},
    {"chinese", "GBK"},
    {"gb18030", "GB18030"},
    {"big5", "Big5"},
    {"big5-hkscs", "Big5"},
    {"cn-big5", "Big5"},
    {"x-x-big5", "Big5"},
    {"utf-16", "UTF-16LE"},
    {"utf-16le", "UTF-16LE"},
    {"utf-16be", "UTF-16BE"},
};

// The converters that read an encoding as browsers do, where the system's
// converter of that name would read less.
constexpr Label kConverters[] = {
    {"Shift_JIS", "CP932"},
    {"EUC-KR", "CP949"},
    {"x-mac-cyrillic", "MAC-CYRILLIC"},
};

// Encodings of more than one byte a character.
constexpr std::string_view kMultiByte[] = {"EUC-JP", "Shift_JIS", "EUC-KR", "GBK", "GB18030", "Big5"};
// Single-byte encodings of scripts other than Latin.
constexpr std::string_view kNonLatin[] = {
    "windows-1251", "KOI8-R",       "KOI8-U",     "ISO-8859-5",   "IBM866",     "IBM855",       "x-mac-cyrillic",
    "ISO-8859-7",   "windows-1253", "ISO-8859-6", "windows-1256", "ISO-8859-8", "windows-1255", "windows-874",
};

// Bytes a Latin encoding other than windows-1252 reads as letters of its
// languages where windows-1252 shows a sign, or a letter the Western
// languages hardly use (ð, ý, þ). Such a byte between two letters is a sign
// of that encoding; a Western page rarely has one there.
constexpr Label kLatinEvidence[] = {
    {"windows-1254", "\xD0\xDD\xDE\xF0\xFD\xFE"},
    {"ISO-8859-9", "\xD0\xDD\xDE\xF0\xFD\xFE"},
    {"ISO-8859-2", "\xA1\xA3\xA5\xA6\xA9\xAA\xAB\xAC\xAE\xAF\xB1\xB3\xB5\xB6\xB9\xBA\xBB\xBC\xBE\xBF\xF0\xFE"},
    {"windows-1250", "\x8D\x8F\x9D\x9F\xA3\xA5\xAA\xAF\xB3\xB9\xBA\xBC\xBE\xBF\xF0\xFE"},
};
// A Latin guess needs this many of its letters to be trusted.
constexpr std::size_t kLatinEvidenceCount = 2;

// A guess is trusted when at least this share of the high bytes has a high
// byte beside it: letters of other scripts come in runs, while accented
// Latin letters and signs mostly stand alone between ASCII letters.
constexpr std::size_t kRunPercent = 50;
// The guess and its check look at this much of the lines above ASCII.
constexpr std::size_t kGuessBytes = 1024 * 1024;

bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// The start of the lines, joined by line breaks, up to `limit` bytes.
std::string Head(const std::vector<std::string>& lines, std::size_t limit) {
  std::string head;
  for (const auto& line : lines) {
    if (head.size() >= limit) break;
    head.append(line, 0, limit - head.size());
    head += '\n';
  }
  return head.substr(0, limit);
}

template <std::size_t N>
bool OneOf(std::string_view name, const std::string_view (&names)[N]) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}
}  // namespace

std::size_t Utf8Sequence(std::string_view bytes, std::size_t at, char32_t& cp) {
  const auto c = static_cast<unsigned char>(bytes[at]);
  std::size_t len;
  char32_t min;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (at + len > bytes.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto d = static_cast<unsigned char>(bytes[at + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

std::size_t NextHighByte(std::string_view bytes, std::size_t at) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    if (word & kHighBits) break;
  }
  while (at < bytes.size() && !IsHigh(bytes[at])) ++at;
  return at;
}

std::string DeclaredEncoding(std::string_view head) {
  if (head.substr(0, 3) == "\xEF\xBB\xBF") return "UTF-8";
  if (head.substr(0, 2) == "\xFE\xFF") return "UTF-16BE";
  if (head.substr(0, 2) == "\xFF\xFE") return "UTF-16LE";
  head = head.substr(0, kDeclarationBytes);
  if (head.substr(0, 5) == "<?xml") {
    if (std::string encoding = XmlEncoding(head); !encoding.empty()) return encoding;
  }
  // As a browser's first look does: comments are skipped, the first meta
  // tag that names an encoding wins.
  for (std::size_t at = head.find('<'); at != std::string_view::npos; at = head.find('<', at + 1)) {
    if (head.substr(at, 4) == "<!--") {
      at = head.find("-->", at + 4);
      if (at == std::string_view::npos) break;
      continue;
    }
    if (StartsWithNoCase(head, at, "<meta") && at + 5 < head.size() && (IsSpace(head[at + 5]) || head[at + 5] == '/')) {
      if (std::string charset = MetaCharset(head, at + 5); !charset.empty()) return charset;
    }
  }
  return {};
}

std::string EncodingForLabel(std::string_view label) {
  const std::string_view trimmed = Trimmed(label);
  const std::string lowered = Lowered(trimmed);
  for (const auto& [from, to] : kLabels)
    if (lowered == from) return std::string(to);
  // windows-125x and the ISO-8859 parts not widened keep their usual spelling.
  if (lowered.starts_with("windows-") || lowered.starts_with("x-")) return lowered;
  if (lowered.starts_with("cp125") && lowered.size() == 6) return "windows-" + lowered.substr(2);
  return Upper(trimmed);
}

std::string ConverterName(std::string_view encoding) {
  for (const auto& [from, to] : kConverters)
    if (encoding == from) return std::string(to);
  return Upper(encoding);
}

void Utf8Census::Add(std::string_view bytes) {
  for (std::size_t at = NextHighByte(bytes, 0); at < bytes.size(); at = NextHighByte(bytes, at)) {
    char32_t cp;
    if (const std::size_t len = Utf8Sequence(bytes, at, cp)) {
      ++sequences;
      at += len;
    } else {
      ++strayBytes;
      ++at;
    }
  }
}

bool TrustedGuess(std::string_view encoding, const std::vector<std::string>& lines) {
  const auto evidence = std::find_if(std::begin(kLatinEvidence), std::end(kLatinEvidence),
                                     [encoding](const Label& l) { return l.label == encoding; });
  const bool latin = evidence != std::end(kLatinEvidence);
  if (!latin && !OneOf(encoding, kMultiByte) && !OneOf(encoding, kNonLatin)) return false;
  const auto isLetter = [](char c) { return IsHigh(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  std::size_t high = 0, inRuns = 0, letters = 0, seen = 0;
  for (const auto& line : lines) {
    if (seen >= kGuessBytes) break;
    std::size_t at = NextHighByte(line, 0);
    if (at == line.size()) continue;
    seen += line.size();
    for (; at < line.size(); at = NextHighByte(line, at + 1)) {
      ++high;
      const char before = at > 0 ? line[at - 1] : ' ', after = at + 1 < line.size() ? line[at + 1] : ' ';
      if (IsHigh(before) || IsHigh(after)) ++inRuns;
      if (latin && isLetter(before) && isLetter(after) && evidence->name.find(line[at]) != std::string_view::npos)
        ++letters;
    }
  }
  if (latin) return letters >= kLatinEvidenceCount;
  return high > 0 && inRuns * 100 >= high * kRunPercent;
}

EncodingChoice ChooseEncoding(const std::vector<std::string>& lines,
                              const std::function<bool(const std::string&)>& usable,
                              const std::function<std::string(const std::vector<std::string>&)>& guess) {
  if (const std::string declared = DeclaredEncoding(Head(lines, kDeclarationBytes)); !declared.empty()) {
    std::string name = EncodingForLabel(declared);
    if (usable(name)) return {std::move(name), EncodingReason::Declared};
  }
  Utf8Census census;
  for (const auto& line : lines) census.Add(line);
  if (census.MostlyUtf8()) return {"UTF-8", EncodingReason::Utf8};
  if (const std::string guessed = guess(lines); !guessed.empty()) {
    std::string name = EncodingForLabel(guessed);
    if (TrustedGuess(name, lines) && usable(name)) return {std::move(name), EncodingReason::Guessed};
  }
  // Legacy text of a Latin script, or of one the statistics cannot tell:
  // the web's old default.
  return {usable("windows-1252") ? "windows-1252" : "UTF-8", EncodingReason::Fallback};
}

}  // namespace ombrix
