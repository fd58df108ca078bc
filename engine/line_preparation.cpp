#include "engine/line_preparation.h"

namespace ombrix {

namespace {
// True when the line holds "<!--", "-->" or two spaces in a row.
bool NeedsPreparation(std::string_view line) noexcept {
  const char* p = line.data();
  const std::size_t n = line.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const char c = p[i];
    if (c == ' ') {
      if (p[i + 1] == ' ') return true;
    } else if (c == '-') {
      if (p[i + 1] == '-' && i + 2 < n && p[i + 2] == '>') return true;
    } else if (c == '<') {
      if (p[i + 1] == '!' && i + 3 < n && p[i + 2] == '-' && p[i + 3] == '-') return true;
    }
  }
  return false;
}
}  // namespace

// One pass does the three steps at once. A "-->" that overlaps a "<!--" (as
// in "<!-->") is not a comment end once the space follows "<!--", and jumping
// past the whole "<!--" skips exactly those; inserted spaces never create
// new matches.
std::string_view PrepareLine(std::string_view line, std::string& scratch) {
  if (!NeedsPreparation(line)) return line;
  scratch.clear();
  scratch.reserve(line.size() + 8);
  const char* p = line.data();
  const std::size_t n = line.size();
  auto put = [&scratch](char c) {
    if (c == ' ' && !scratch.empty() && scratch.back() == ' ') return;
    scratch.push_back(c);
  };
  for (std::size_t i = 0; i < n;) {
    if (p[i] == '<' && i + 3 < n && p[i + 1] == '!' && p[i + 2] == '-' && p[i + 3] == '-') {
      scratch.append("<!--");
      put(' ');
      i += 4;
    } else if (p[i] == '-' && i + 2 < n && p[i + 1] == '-' && p[i + 2] == '>') {
      put(' ');
      scratch.append("-->");
      i += 3;
    } else {
      put(p[i]);
      ++i;
    }
  }
  return scratch;
}

}  // namespace ombrix
