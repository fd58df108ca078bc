#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "ui/qt/text_codec.h"

namespace ombrix::qt {

// Turns one line of a document's bytes into editor text and back, in one
// charset. Decoding never loses a byte: a byte that starts no character of
// the charset, or a character that would be written back as other bytes,
// is shown as byte escapes (text_codec.h). So Encode(Decode(b)) == b for all bytes, and an
// edited line keeps the bytes of every character the user left alone. A
// character the charset has no bytes for is written as an HTML character
// reference ("&#8364;"), which every charset can carry.
class CharsetCodec {
 public:
  // The codec for an encoding by its usual name (encoding_detection.h) or
  // the system's; null when the system knows no such
  // charset or when it is not a superset of ASCII (UTF-16, ISO-2022-JP...),
  // as lines are split on ASCII line breaks.
  static std::unique_ptr<CharsetCodec> Open(const std::string& name);
  ~CharsetCodec();
  CharsetCodec(const CharsetCodec&) = delete;
  CharsetCodec& operator=(const CharsetCodec&) = delete;

  const std::string& Name() const noexcept { return name_; }
  QString Decode(std::string_view bytes) const;
  std::string Encode(QStringView text) const;

 private:
  enum class Kind { Utf8, SingleByte, MultiByte };
  struct Converters;
  CharsetCodec(std::string name, Kind kind, std::unique_ptr<Converters> converters);
  // The bytes of one code point; empty when the charset has none.
  std::string EncodeCodePoint(char32_t cp) const;
  // Decodes the character at the start of `bytes` into `out`: its length,
  // 0 when no character starts there; `out` stays empty when the character
  // would not be written back as the same bytes.
  std::size_t DecodeOne(std::string_view bytes, QString& out) const;

  std::string name_;
  Kind kind_;
  std::unique_ptr<Converters> converters_;
  std::array<char16_t, 128> high_{};  // single-byte charsets: bytes 0x80..0xFF
};

}  // namespace ombrix::qt
