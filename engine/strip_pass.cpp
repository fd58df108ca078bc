#include "engine/strip_pass.h"

#include <cstring>

#include "common/byte_scan.h"
#include "engine/line_preparation.h"

namespace ombrix {

StripPass::StripPass(const TagSet& removeSet, const std::vector<std::string>& emptyNames)
    : filter_(removeSet, emptyNames) {}

namespace {
// The next "&nbsp;" in [p, end), ignoring case; nullptr when none.
const char* FindNbsp(const char* p, const char* end) {
  while ((p = static_cast<const char*>(std::memchr(p, '&', static_cast<std::size_t>(end - p))))) {
    if (end - p >= 6 && (p[1] | 0x20) == 'n' && (p[2] | 0x20) == 'b' && (p[3] | 0x20) == 's' && (p[4] | 0x20) == 'p' &&
        p[5] == ';')
      return p;
    ++p;
  }
  return nullptr;
}
}  // namespace

void RemoveNbsp(std::string& text) {
  char* const start = text.data();
  const char* const end = start + text.size();
  const char* match = FindNbsp(start, end);
  if (!match) return;
  char* w = const_cast<char*>(match);
  while (match) {
    const char* from = match + 6;
    match = FindNbsp(from, end);
    const char* stop = match ? match : end;
    std::memmove(w, from, static_cast<std::size_t>(stop - from));
    w += stop - from;
  }
  text.resize(static_cast<std::size_t>(w - start));
}

void DeleteSpacesBeforeGt(std::string& text) {
  char* const start = text.data();
  const char* const end = start + text.size();
  const char* r = FindPair(start, end, ' ', '>', start);
  if (r == end) return;
  char* w = const_cast<char*>(r);
  for (;;) {
    // Drop the run of spaces in front of this ">" and keep the ">".
    while (w != start && w[-1] == ' ') --w;
    *w++ = '>';
    r += 2;
    const char* next = FindPair(r, end, ' ', '>', start);
    const std::size_t run = static_cast<std::size_t>((next == end ? end : next) - r);
    std::memmove(w, r, run);
    w += run;
    if (next == end) break;
    r = next;
  }
  text.resize(static_cast<std::size_t>(w - start));
}

bool StripPass::Feed(std::string_view line, bool removeNbsp, std::string_view& out) {
  if (emitted_) {
    pending_.clear();
    emitted_ = false;
  }
  // Prepared straight into a buffer with the filter's padding after it.
  char* const prepared = prepared_.Room(PreparedCapacity(line.size()) + LineFilter::kPadding + kScanSlack);
  const std::size_t len = PrepareLineTo(line, prepared);
  std::memset(prepared + len, ' ', LineFilter::kPadding + kScanSlack);
  filtered_.clear();
  filter_.StripPadded(prepared, len, filtered_);
  if (removeNbsp) RemoveNbsp(filtered_);
  if (pending_.empty())
    pending_.swap(filtered_);
  else
    pending_ += filtered_;
  if (filter_.state.emptyingTag) return false;
  return EmitPending(out);
}

bool StripPass::Finish(std::string_view& out) {
  if (emitted_) {
    pending_.clear();
    emitted_ = false;
  }
  return EmitPending(out);
}

bool StripPass::EmitPending(std::string_view& out) {
  if (pending_.empty()) return false;
  DeleteSpacesBeforeGt(pending_);
  emitted_ = true;  // the pending text is consumed either way
  // A text of one or two spaces is as blank as an empty one.
  if (pending_.size() <= 2 && pending_.find_first_not_of(' ') == std::string::npos) return false;
  out = pending_;
  return true;
}

}  // namespace ombrix
