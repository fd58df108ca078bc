/*
 * Carries text between the core's byte strings and Qt's UTF-16 without losing a byte: ToQt decodes
 * each valid UTF-8 sequence found by Utf8Sequence and turns every other byte into its escape, and
 * ToBytes walks the text back through EncodeText with AppendUtf8, giving each escape its byte
 * again.
 */
#include "ui/qt/text_codec.h"

#include "ui/encoding_detection.h"

namespace ombrix::qt {

namespace {
// Standard UTF-8 by range: U+00E9 is below 0x800, so it gives 0xC0|0x03 = 0xC3 and 0x80|0x29 =
// 0xA9.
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

bool IsByteEscape(QStringView text, qsizetype at) {
  const char16_t u = text[at].unicode();
  if (u < kEscapeBase + 0x80 || u > kEscapeBase + 0xFF) return false;
  // A low surrogate right after a high one is the second half of a pair, not an escape.
  return at == 0 || !QChar::isHighSurrogate(text[at - 1].unicode());
}

void AppendCodePoint(QString& text, char32_t cp) {
  if (QChar::requiresSurrogates(cp)) {
    text += QChar(QChar::highSurrogate(cp));
    text += QChar(QChar::lowSurrogate(cp));
  } else {
    text += QChar(static_cast<char16_t>(cp));
  }
}

std::string EncodeText(QStringView text, const std::function<void(std::string& out, char32_t cp)>& encode) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
      encode(out, QChar::surrogateToUcs4(u, text[++i].unicode()));
    } else if (IsByteEscape(text, i)) {
      out += static_cast<char>(u - kEscapeBase);
    } else {
      // A lone surrogate outside the escape range, U+DC10 say, has no byte and is written as
      // U+FFFD.
      encode(out, QChar::isSurrogate(u) ? char32_t(QChar::ReplacementCharacter) : char32_t(u));
    }
  }
  return out;
}

QString ToQt(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    if (const std::size_t len = Utf8Sequence(bytes, i, cp)) {
      AppendCodePoint(out, cp);
      i += len;
    } else {
      // A lone byte 0xE9 becomes U+DCE9, and EncodeText turns it back into 0xDCE9 - 0xDC00 = 0xE9.
      out += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i])));
      ++i;
    }
  }
  return out;
}

std::string ToBytes(QStringView text) { return EncodeText(text, AppendUtf8); }

}  // namespace ombrix::qt
