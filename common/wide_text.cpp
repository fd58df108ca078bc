#include "common/wide_text.h"

#include <utility>

namespace ombrix {

namespace {
bool Ascii(unsigned char c) noexcept { return c != 0 && c < 0x80; }
}  // namespace

std::string_view WideEncoding(std::string_view head) noexcept {
  const auto at = [&](std::size_t i) { return i < head.size() ? static_cast<unsigned char>(head[i]) : -1; };
  // The UTF-32 marks first: FF FE 00 00 starts UTF-32 LE, not UTF-16.
  if (head.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || head.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
    return "UTF-32";
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return "UTF-16";
  if (head.size() < 4) return {};
  const int b0 = at(0), b1 = at(1), b2 = at(2), b3 = at(3);
  if (Ascii(b0) && b1 == 0 && b2 == 0 && b3 == 0) return "UTF-32";    // "<" in UTF-32 LE
  if (b0 == 0 && b1 == 0 && b2 == 0 && Ascii(b3)) return "UTF-32";    // and BE
  if (Ascii(b0) && b1 == 0 && Ascii(b2) && b3 == 0) return "UTF-16";  // "<h" in UTF-16 LE
  if (b0 == 0 && Ascii(b1) && b2 == 0 && Ascii(b3)) return "UTF-16";  // and BE
  return {};
}

WideTextRefused::WideTextRefused(const std::string& fileName, std::string_view encoding)
    : Error(fileName + ": " + std::string(encoding) + " text; convert it to UTF-8 first",
            std::string(encoding) + " text; convert it to UTF-8 first") {}

LineReader::Source RefuseWideText(LineReader::Source source, std::string fileName) {
  return [source = std::move(source), fileName = std::move(fileName), first = true, ended = false](
             char* buf, std::size_t cap) mutable -> std::size_t {
    if (!first) return ended ? 0 : source(buf, cap);
    first = false;
    // A pipe may hand over fewer bytes than the check needs.
    std::size_t n = source(buf, cap);
    while (n > 0 && n < 4 && n < cap) {
      const std::size_t more = source(buf + n, cap - n);
      // The end was read already: a terminal would wait for a second one.
      if (more == 0) {
        ended = true;
        break;
      }
      n += more;
    }
    if (const std::string_view encoding = WideEncoding(std::string_view(buf, n)); !encoding.empty())
      throw WideTextRefused(fileName, encoding);
    return n;
  };
}

}  // namespace ombrix
