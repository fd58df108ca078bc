#include "ui/qt/charset_detection.h"

#include <uchardet/uchardet.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "ui/qt/charset_declaration.h"
#include "ui/qt/text_codec.h"

namespace ombrix::qt {

namespace {
// A declaration is looked for in the first lines up to this size, well past
// the usual head of a page.
constexpr std::size_t kHeadBytes = 16 * 1024;
// The guess looks at this much non-ASCII text; more only costs time.
constexpr std::size_t kGuessBytes = 1024 * 1024;

// The first byte at or after `at` with its high bit set; the size when none.
std::size_t NextHighByte(std::string_view bytes, std::size_t at) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    if (word & kHighBits) break;
  }
  for (; at < bytes.size(); ++at)
    if (static_cast<unsigned char>(bytes[at]) >= 0x80) return at;
  return bytes.size();
}

bool HasHighByte(std::string_view bytes) { return NextHighByte(bytes, 0) < bytes.size(); }

std::string Head(const std::vector<std::string>& lines) {
  std::string head;
  for (const auto& line : lines) {
    if (head.size() >= kHeadBytes) break;
    head.append(line, 0, kHeadBytes - head.size());
    head += '\n';
  }
  return head;
}
}  // namespace

void Utf8Census::Add(std::string_view bytes) {
  for (std::size_t at = NextHighByte(bytes, 0); at < bytes.size(); at = NextHighByte(bytes, at)) {
    char32_t cp = 0;
    if (const std::size_t len = Utf8Sequence(bytes, at, cp)) {
      ++sequences;
      at += len;
    } else {
      ++strayBytes;
      ++at;
    }
  }
}

std::string GuessCharset(const std::vector<std::string>& lines) {
  const std::unique_ptr<uchardet, void (*)(uchardet_t)> detector(uchardet_new(), uchardet_delete);
  std::size_t fed = 0;
  // ASCII lines tell nothing about the charsets that can hold the page.
  for (const auto& line : lines) {
    if (fed >= kGuessBytes) break;
    if (!HasHighByte(line)) continue;
    uchardet_handle_data(detector.get(), line.data(), line.size());
    uchardet_handle_data(detector.get(), "\n", 1);
    fed += line.size() + 1;
  }
  uchardet_data_end(detector.get());
  const char* charset = uchardet_get_charset(detector.get());
  return charset ? charset : "";
}

CharsetChoice DetectCharset(const std::vector<std::string>& lines,
                            const std::function<bool(const std::string&)>& usable) {
  if (const std::string declared = DeclaredCharset(Head(lines)); !declared.empty()) {
    std::string name = CharsetForLabel(declared);
    if (usable(name)) return {std::move(name), CharsetReason::Declared};
  }
  Utf8Census census;
  for (const auto& line : lines) census.Add(line);
  if (census.MostlyUtf8()) return {"UTF-8", CharsetReason::Utf8};
  if (const std::string guessed = GuessCharset(lines); !guessed.empty()) {
    std::string name = CharsetForLabel(guessed);
    if (usable(name)) return {std::move(name), CharsetReason::Guessed};
  }
  // Legacy text with no UTF-8 in it is most likely in the web's old default.
  const std::string fallback = census.sequences == 0 ? "WINDOWS-1252" : "UTF-8";
  return {usable(fallback) ? fallback : "UTF-8", CharsetReason::Fallback};
}

}  // namespace ombrix::qt
