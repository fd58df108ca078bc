#include "ui/qt/text_codec.h"

namespace ombrix::qt {

namespace {
constexpr char16_t kEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at `i`, 0 when there is none.
std::size_t ValidSequence(std::string_view s, std::size_t i, char32_t& cp) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t len;
  char32_t min;
  if ((c & 0xE0) == 0xC0) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  // Overlong forms and encoded surrogates are not text; they stay bytes.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

QString ToQt(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    char32_t cp = c;
    if (c < 0x80) {
      out += QChar(c);
      ++i;
    } else if (const std::size_t len = ValidSequence(bytes, i, cp)) {
      if (QChar::requiresSurrogates(cp)) {
        out += QChar(QChar::highSurrogate(cp));
        out += QChar(QChar::lowSurrogate(cp));
      } else {
        out += QChar(static_cast<char16_t>(cp));
      }
      i += len;
    } else {
      out += QChar(static_cast<char16_t>(kEscapeBase + c));
      ++i;
    }
  }
  return out;
}

std::string ToBytes(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
      AppendUtf8(out, QChar::surrogateToUcs4(u, text[++i].unicode()));
    } else if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) {
      out += static_cast<char>(u - kEscapeBase);
    } else if (QChar::isSurrogate(u)) {
      AppendUtf8(out, QChar::ReplacementCharacter);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

namespace {
bool BreaksParagraph(char32_t cp) { return cp == QChar::ParagraphSeparator || cp == 0xFDD0 || cp == 0xFDD1; }

bool ShowsAsText(std::string_view line) {
  for (std::size_t i = 0; i < line.size();) {
    if (static_cast<unsigned char>(line[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t len = ValidSequence(line, i, cp);
    if (len == 0 || BreaksParagraph(cp)) return false;
    i += len;
  }
  return true;
}
}  // namespace

TextForm DocumentForm(const std::vector<std::string>& lines) {
  for (const auto& line : lines)
    if (!ShowsAsText(line)) return TextForm::Bytes;
  return TextForm::Utf8;
}

QString ToQt(std::string_view bytes, TextForm form) {
  if (form == TextForm::Utf8) return ToQt(bytes);
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text, TextForm form) {
  if (form == TextForm::Utf8) return ToBytes(text);
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    if (u <= 0xFF) {
      out += static_cast<char>(u);
    } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
      out += ToBytes(text.mid(i, 2));
      ++i;
    } else {
      out += ToBytes(QString(QChar(u)));
    }
  }
  return out;
}

}  // namespace ombrix::qt
