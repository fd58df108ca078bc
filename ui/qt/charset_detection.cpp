#include "ui/qt/charset_detection.h"

#include <uchardet/uchardet.h>

#include <memory>

namespace ombrix::qt {

namespace {
// The guess looks at this much non-ASCII text; more only costs time.
constexpr std::size_t kGuessBytes = 1024 * 1024;

bool HasHighByte(std::string_view bytes) { return NextHighByte(bytes, 0) < bytes.size(); }
}  // namespace

std::string GuessCharset(const std::vector<std::string>& lines) {
  const std::unique_ptr<uchardet, void (*)(uchardet_t)> detector(uchardet_new(), uchardet_delete);
  std::size_t fed = 0;
  // ASCII lines tell nothing about the encodings that can hold the page.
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
  return ChooseEncoding(lines, usable, GuessCharset);
}

}  // namespace ombrix::qt
