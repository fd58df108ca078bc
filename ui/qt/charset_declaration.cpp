/*
 * Finds the charset a page declares for itself in its first bytes, and turns a charset label into
 * the name the system knows. DeclaredCharset checks byte-order marks first, then an XML
 * declaration, then scans tags, skipping comments, and hands each meta tag to MetaCharset.
 * MetaCharset walks the tag's attributes with NextAttribute and, when no charset attribute is
 * given but http-equiv is content-type, reads the label out of the content value with
 * CharsetInContent. CharsetForLabel trims the label, looks up its lower-cased form in a table of
 * widenings, and otherwise upper-cases it.
 */
#include "ui/qt/charset_declaration.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ombrix::qt {

namespace {
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string Lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), Lower);
  return out;
}

bool StartsWithNoCase(std::string_view s, std::size_t at, std::string_view prefix) {
  // Counts the characters left after `at` without underflowing when `at` is past the end: size 10,
  // at 8, prefix "<meta" leaves 2, which is less than 5, so false. `prefix` must be lower-case, as
  // only `s` is lowered.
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
  // Names are lower-cased for comparison; values keep their case.
  name = Lowered(s.substr(nameStart, at - nameStart));
  value.clear();
  while (at < s.size() && IsSpace(s[at])) ++at;
  // An attribute with no '=' is still reported, with an empty value.
  if (at >= s.size() || s[at] != '=') return true;
  ++at;
  while (at < s.size() && IsSpace(s[at])) ++at;
  if (at < s.size() && (s[at] == '"' || s[at] == '\'')) {
    const char quote = s[at++];
    // With no closing quote the value runs to the end of `s` and `at` stops at the end.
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
  // Searches the lowered copy but reads `content`; both have the same length because Lower maps
  // byte for byte. A "charset" not followed by '=' (as in "charset-x") is skipped, and the search
  // resumes after it.
  for (std::size_t at = lowered.find("charset"); at != std::string::npos; at = lowered.find("charset", at)) {
    at += 7;
    while (at < content.size() && IsSpace(content[at])) ++at;
    if (at >= content.size() || content[at] != '=') continue;
    ++at;
    while (at < content.size() && IsSpace(content[at])) ++at;
    // An opening quote is stepped over; the value ends at a quote, space or ';'.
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
    // The first charset attribute counts, but the last http-equiv decides contentType.
    if (name == "charset" && charset.empty()) charset = value;
    if (name == "http-equiv") contentType = Lowered(value) == "content-type";
    if (name == "content" && content.empty()) content = value;
  }
  // A charset attribute wins over a content value in the same tag.
  if (!charset.empty()) return charset;
  return contentType ? CharsetInContent(content) : std::string();
}

std::string XmlEncoding(std::string_view s) {
  const std::size_t end = std::min(s.find("?>"), s.size());
  // Attributes are read from just after "<?xml", and only up to "?>", so later tags are not
  // mistaken for the declaration.
  std::size_t at = 5;
  std::string name, value;
  while (at < end && NextAttribute(s.substr(0, end), at, name, value))
    if (name == "encoding") return value;
  return {};
}
}  // namespace

std::string DeclaredCharset(std::string_view head) {
  // The 3-byte UTF-8 mark is tested before the 2-byte marks.
  if (head.substr(0, 3) == "\xEF\xBB\xBF") return "UTF-8";
  if (head.substr(0, 2) == "\xFE\xFF") return "UTF-16BE";
  if (head.substr(0, 2) == "\xFF\xFE") return "UTF-16LE";
  if (head.substr(0, 5) == "<?xml") {
    // A declaration without encoding falls through to the meta scan.
    if (std::string encoding = XmlEncoding(head); !encoding.empty()) return encoding;
  }
  // As a browser's first look does: comments are skipped, the first meta
  // tag that names a charset wins.
  for (std::size_t at = head.find('<'); at != std::string_view::npos; at = head.find('<', at + 1)) {
    if (head.substr(at, 4) == "<!--") {
      // `at` now points at "-->", and the loop's next find starts after it; an unclosed comment
      // ends the scan.
      at = head.find("-->", at + 4);
      if (at == std::string_view::npos) break;
      continue;
    }
    // The character after "<meta" must be a space or '/', so "<metadata" does not match; `at + 5 <
    // head.size()` keeps the index in range.
    if (StartsWithNoCase(head, at, "<meta") && at + 5 < head.size() && (IsSpace(head[at + 5]) || head[at + 5] == '/')) {
      if (std::string charset = MetaCharset(head, at + 5); !charset.empty()) return charset;
    }
  }
  return {};
}

std::string CharsetForLabel(std::string_view label) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kWidened{{
      {"iso-8859-1", "WINDOWS-1252"},
      {"iso8859-1", "WINDOWS-1252"},
      {"latin1", "WINDOWS-1252"},
      {"l1", "WINDOWS-1252"},
      {"us-ascii", "WINDOWS-1252"},
      {"ascii", "WINDOWS-1252"},
      {"shift_jis", "CP932"},
      {"shift-jis", "CP932"},
      {"sjis", "CP932"},
      {"x-sjis", "CP932"},
      {"ms_kanji", "CP932"},
      {"windows-31j", "CP932"},
      {"euc-kr", "UHC"},
      {"ks_c_5601-1987", "UHC"},
      {"gb2312", "GBK"},
      {"utf8", "UTF-8"},
  }};
  // " Latin1 " trims and lowers to "latin1" and gives "WINDOWS-1252"; " utf-8 " matches no entry
  // and becomes "UTF-8". An empty label gives an empty string.
  std::string_view trimmed = label;
  while (!trimmed.empty() && IsSpace(trimmed.front())) trimmed.remove_prefix(1);
  while (!trimmed.empty() && IsSpace(trimmed.back())) trimmed.remove_suffix(1);
  const std::string lowered = Lowered(trimmed);
  for (const auto& [from, to] : kWidened)
    if (lowered == from) return std::string(to);
  std::string upper(trimmed);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  return upper;
}

}  // namespace ombrix::qt
