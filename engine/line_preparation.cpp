#include "engine/line_preparation.h"

#include <cstring>

#include "common/byte_scan.h"

namespace ombrix {

// One pass does the three steps at once. A "-->" that overlaps a "<!--" (as
// in "<!-->") is no comment end once the space follows "<!--", and jumping
// past the whole "<!--" skips exactly those; inserted spaces never make new
// markers. Text between markers is copied in runs.
namespace {
// Writes the prepared text of [p, end) from its first candidate `next` on.
char* PrepareFrom(const char* p, const char* end, const char* next, char* const start) {
  const char* const lo = p;
  char* w = start;
  auto space = [&w, start] {
    if (w == start || w[-1] != ' ') *w++ = ' ';
  };
  while (p != end) {
    if (p != next) {
      // A run without markers or double spaces; only its first space can
      // meet a space already written.
      if (*p == ' ' && w != start && w[-1] == ' ') ++p;
      std::memcpy(w, p, static_cast<std::size_t>(next - p));
      w += next - p;
      p = next;
      if (p == end) break;
    }
    const std::size_t left = static_cast<std::size_t>(end - p);
    if (p[0] == '<' && left >= 4 && p[2] == '-' && p[3] == '-') {
      std::memcpy(w, "<!--", 4);
      w += 4;
      space();
      p += 4;
    } else if (p[0] == '-' && left >= 3 && p[2] == '>') {
      space();
      std::memcpy(w, "-->", 3);
      w += 3;
      p += 3;
    } else if (p[0] == ' ') {
      space();
      while (p != end && *p == ' ') ++p;
    } else {
      *w++ = *p++;
    }
    next = FindPreparationCandidate(p, end, lo);
  }
  return w;
}
}  // namespace

// One pass does the three steps at once. A "-->" that overlaps a "<!--" (as
// in "<!-->") is no comment end once the space follows "<!--", and jumping
// past the whole "<!--" skips exactly those; inserted spaces never make new
// markers. Text between markers is copied in runs.
std::string_view PrepareLine(std::string_view line, std::string& scratch) {
  const char* p = line.data();
  const char* const end = p + line.size();
  const char* next = FindPreparationCandidate(p, end, p);
  if (next == end) return line;
  // Each "<!--" and "-->" may gain a space.
  scratch.resize(line.size() + line.size() / 3 + 2);
  const char* w = PrepareFrom(p, end, next, scratch.data());
  scratch.resize(static_cast<std::size_t>(w - scratch.data()));
  return scratch;
}

}  // namespace ombrix
