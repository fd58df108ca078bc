/*
 * Compares names byte by byte with only A–Z folded to lower case, the shorter name first on a tie.
 * Format fills "%s" slots.
 */
#include "common/text.h"

#include <algorithm>

namespace ombrix {

namespace {
inline unsigned char Fold(char c) noexcept {
  return static_cast<unsigned char>((c >= 'A' && c <= 'Z') ? char(c + 32) : c);
}
}  // namespace

int CompareText(std::string_view a, std::string_view b) noexcept {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = Fold(a[i]), y = Fold(b[i]);
    // Because letters fold to lower case, "[" (0x5B) sorts before "A" (folded to 0x61).
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

std::string Format(std::string_view pattern, std::string_view arg) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A lone '%' is copied as it is, so "%%s" gives "%" followed by `arg`.
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
      out += arg;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace ombrix
