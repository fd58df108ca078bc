#include "common/quoted_name.h"

#include <cstdint>

namespace ombrix {

namespace {
// Bytes a shell reads as something other than themselves; # and ~ only at
// the start of a word.
bool ShellSpecial(char c, bool first) noexcept {
  static constexpr std::string_view kSpecial = " !\"$&'()*;<=>?[\\]^`{|}";
  return kSpecial.find(c) != std::string_view::npos || (first && (c == '#' || c == '~'));
}

// The length of the UTF-8 character at the start of `s`, 0 when none starts
// there.
std::size_t Utf8Length(std::string_view s) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  std::uint32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and what lies beyond Unicode are no UTF-8.
  if ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
      (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0;
  return length;
}

// How many bytes from the start of `s` print as themselves: an ASCII
// character that is no control, or a whole UTF-8 character. 0: a byte that
// must be written as an escape.
std::size_t Printable(std::string_view s) noexcept {
  const auto c = static_cast<unsigned char>(s[0]);
  if (c < 0x80) return c >= 0x20 && c != 0x7F ? 1 : 0;
  return Utf8Length(s);
}

std::string Escape(unsigned char c) {
  switch (c) {
    case '\n':
      return "$'\\n'";
    case '\t':
      return "$'\\t'";
    case '\r':
      return "$'\\r'";
    default: {
      const char octal[] = {'$', '\'', '\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7)),
                            '\''};
      return std::string(octal, sizeof octal);
    }
  }
}
}  // namespace

std::string QuotedName(std::string_view name) {
  bool plain = !name.empty(), escapes = false, apostrophe = false, doubleSpecial = false;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = Printable(name.substr(i));
    if (n == 0) {
      escapes = true;
      plain = false;
      ++i;
      continue;
    }
    if (n == 1) {
      const char c = name[i];
      if (ShellSpecial(c, i == 0)) plain = false;
      apostrophe = apostrophe || c == '\'';
      doubleSpecial = doubleSpecial || c == '"' || c == '$' || c == '`' || c == '\\' || c == '!';
    }
    i += n;
  }
  if (plain) return std::string(name);
  // "it's" reads better than 'it'\''s'.
  if (!escapes && apostrophe && !doubleSpecial) return '"' + std::string(name) + '"';

  // Printable runs go in single quotes, an apostrophe as \' between them,
  // every other byte as $'\ooo'.
  std::string out;
  bool open = false;
  const auto close = [&] {
    if (open) out += '\'';
    open = false;
  };
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = Printable(name.substr(i));
    if (n == 0 || name[i] == '\'') {
      close();
      out += n == 0 ? Escape(static_cast<unsigned char>(name[i])) : "\\'";
      ++i;
      continue;
    }
    if (!open) out += '\'';
    open = true;
    out.append(name, i, n);
    i += n;
  }
  close();
  return out.empty() ? "''" : out;
}

}  // namespace ombrix
