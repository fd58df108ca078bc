#include "ui/qt/charset_codec.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "ui/encoding_detection.h"

namespace ombrix::qt {

namespace {
// Code points travel to and from the system's converters in host order.
const char* const kCodePoints = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
// No charset the lines can be split in uses longer characters (GB18030).
constexpr std::size_t kLongestCharacter = 4;

enum class Result { Done, Incomplete, Invalid };

// Runs `in` through `cd` from its initial state; `out` gets all it gave.
Result Convert(iconv_t cd, std::string_view in, std::string& out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buffer[64];
  out.clear();
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  while (true) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t done = iconv(cd, inLeft ? &inPtr : nullptr, &inLeft, &outPtr, &outLeft);
    const int error = done == static_cast<std::size_t>(-1) ? errno : 0;
    out.append(buffer, sizeof buffer - outLeft);
    if (error == E2BIG) continue;
    if (error == EINVAL) return Result::Incomplete;
    if (error != 0) return Result::Invalid;
    if (inLeft == 0 && inPtr != nullptr) {
      inPtr = nullptr;  // one more call writes any closing shift sequence
      continue;
    }
    return Result::Done;
  }
}

std::u32string CodePoints(const std::string& raw) {
  std::u32string cps(raw.size() / sizeof(char32_t), U'\0');
  for (std::size_t i = 0; i < cps.size(); ++i)
    std::memcpy(&cps[i], raw.data() + i * sizeof(char32_t), sizeof(char32_t));
  return cps;
}

void AppendEscapes(QString& out, std::string_view bytes) {
  for (const char c : bytes) out += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(c)));
}
}  // namespace

struct CharsetCodec::Converters {
  iconv_t toText = kNoConverter;
  iconv_t toBytes = kNoConverter;
  ~Converters() {
    if (toText != kNoConverter) iconv_close(toText);
    if (toBytes != kNoConverter) iconv_close(toBytes);
  }
};

CharsetCodec::CharsetCodec(std::string name, Kind kind, std::unique_ptr<Converters> converters)
    : name_(std::move(name)), kind_(kind), converters_(std::move(converters)) {}

CharsetCodec::~CharsetCodec() = default;

std::unique_ptr<CharsetCodec> CharsetCodec::Open(const std::string& name) {
  const std::string converter = ConverterName(name);
  if (converter == "UTF-8") return std::unique_ptr<CharsetCodec>(new CharsetCodec(name, Kind::Utf8, nullptr));
  auto converters = std::make_unique<Converters>();
  converters->toText = iconv_open(kCodePoints, converter.c_str());
  converters->toBytes = iconv_open(converter.c_str(), kCodePoints);
  if (converters->toText == kNoConverter || converters->toBytes == kNoConverter) return nullptr;

  // Every ASCII byte must stand alone for itself, both ways: the lines are
  // split on ASCII breaks and tags are found by their ASCII bytes.
  std::string raw;
  for (int b = 0; b < 0x80; ++b) {
    const std::string byte(1, static_cast<char>(b));
    if (Convert(converters->toText, byte, raw) != Result::Done || CodePoints(raw) != std::u32string(1, char32_t(b)))
      return nullptr;
  }
  Kind kind = Kind::SingleByte;
  for (int b = 0x80; b <= 0xFF; ++b)
    if (Convert(converters->toText, std::string(1, static_cast<char>(b)), raw) == Result::Incomplete)
      kind = Kind::MultiByte;
  std::unique_ptr<CharsetCodec> codec(new CharsetCodec(name, kind, std::move(converters)));
  if (kind == Kind::SingleByte) {
    for (int b = 0x80; b <= 0xFF; ++b) {
      const std::string byte(1, static_cast<char>(b));
      QString character;
      const bool decodes = codec->DecodeOne(byte, character) == 1 && character.size() == 1;
      codec->high_[static_cast<std::size_t>(b - 0x80)] =
          decodes ? character.front().unicode() : static_cast<char16_t>(kEscapeBase + b);
    }
  }
  return codec;
}

std::size_t CharsetCodec::DecodeOne(std::string_view bytes, QString& out) const {
  out.clear();
  std::string raw;
  for (std::size_t len = 1; len <= std::min(bytes.size(), kLongestCharacter); ++len) {
    const Result result = Convert(converters_->toText, bytes.substr(0, len), raw);
    if (result == Result::Incomplete) continue;
    if (result == Result::Invalid) return 0;
    for (const char32_t cp : CodePoints(raw)) AppendCodePoint(out, cp);
    // A character that would be written back as other bytes is no
    // character of this page; its bytes stay bytes.
    if (out.isEmpty() || Encode(out) != bytes.substr(0, len)) out.clear();
    return len;
  }
  return 0;
}

QString CharsetCodec::Decode(std::string_view bytes) const {
  if (kind_ == Kind::Utf8) return ToQt(bytes);
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  QString character;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      out += QChar(c);
      ++i;
    } else if (kind_ == Kind::SingleByte) {
      out += QChar(high_[c - 0x80]);
      ++i;
    } else if (const std::size_t len = DecodeOne(bytes.substr(i), character); !character.isEmpty()) {
      out += character;
      i += len;
    } else {
      // The high bytes of what is no character become escapes; an ASCII
      // trail byte stays the ASCII character it is.
      const std::size_t end = i + std::max<std::size_t>(len, 1);
      do {
        AppendEscapes(out, bytes.substr(i, 1));
        ++i;
      } while (i < end && static_cast<unsigned char>(bytes[i]) >= 0x80);
    }
  }
  return out;
}

std::string CharsetCodec::EncodeCodePoint(char32_t cp) const {
  std::string raw(sizeof cp, '\0'), bytes;
  std::memcpy(raw.data(), &cp, sizeof cp);
  if (Convert(converters_->toBytes, raw, bytes) != Result::Done) return {};
  return bytes;
}

std::string CharsetCodec::Encode(QStringView text) const {
  if (kind_ == Kind::Utf8) return ToBytes(text);
  return EncodeText(text, [this](std::string& out, char32_t cp) {
    const std::string bytes = EncodeCodePoint(cp);
    out += bytes.empty() ? "&#" + std::to_string(static_cast<std::uint32_t>(cp)) + ";" : bytes;
  });
}

}  // namespace ombrix::qt
