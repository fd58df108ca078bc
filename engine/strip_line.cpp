#include "engine/strip_line.h"

#include <algorithm>
#include <cstring>

#include "common/text.h"

namespace ombrix {

namespace {
// The scan looks up to this far past the line's end instead of testing the
// length at each look-ahead; the padding is spaces.
constexpr std::size_t kPadding = 10;
}  // namespace

LineFilter::LineFilter(const TagSet& removeSet, const std::vector<std::string>& emptyNames)
    : removeSet_(removeSet), emptyNames_(emptyNames), removeComments_(removeSet.Contains("<!--")) {
  for (const auto& name : removeSet.Names()) longestName_ = std::max(longestName_, name.size());
  for (const auto& name : emptyNames) longestName_ = std::max(longestName_, name.size());
}

bool LineFilter::IsEmptyName(std::string_view name) const noexcept {
  for (const auto& entry : emptyNames_)
    if (SameText(entry, name)) return true;
  return false;
}

// Positions are 0-based here: p[len] is the first padding space.
std::size_t LineFilter::Step(const char* p, std::size_t i, std::size_t len, std::string& result) {
  ScanState& s = state;
  // Tag start.
  if (p[i] == '<' && !s.inComment) {
    if (p[i + 1] == '!' && p[i + 2] == '-') {
      if (removeComments_) s.inComment = true;
    } else {
      s.tagName.clear();
      bool closingSlash = false;
      // A name longer than every list entry can match none of them, so the
      // read stops there; a long run of "<" then costs no more than text.
      bool tooLong = false;
      for (std::size_t j = i + 1; p[j] != ' ' && p[j] != '>'; ++j) {
        if (p[j] == '/') {
          closingSlash = true;
        } else if (s.tagName.size() == longestName_) {
          tooLong = true;
          break;
        } else {
          s.tagName.push_back(p[j]);
        }
      }
      if (!tooLong) {
        if (removeSet_.Contains(s.tagName)) s.skippingTag = true;
        if (IsEmptyName(s.tagName)) {
          s.emptyingTag = true;
          result.push_back('<');
          if (closingSlash) result.push_back('/');
          result.append(s.tagName);
          result.push_back(' ');
        }
      }
    }
  }
  // Emptying: drop up to the ">", which the copy step then writes.
  if (s.emptyingTag) {
    const void* gt = i < len ? std::memchr(p + i, '>', len - i) : nullptr;
    if (gt) {
      i = static_cast<std::size_t>(static_cast<const char*>(gt) - p);
      s.emptyingTag = false;
    } else if (i < len) {
      i = len;
    }
  }
  // Skipping: drop up to and including the ">".
  if (s.skippingTag) {
    const void* gt = i < len ? std::memchr(p + i, '>', len - i) : nullptr;
    if (gt) {
      i = static_cast<std::size_t>(static_cast<const char*>(gt) - p) + 1;
      s.skippingTag = false;
    } else if (i < len) {
      i = len;
    }
  }
  // Comment end: looks at the three characters after i, not at i.
  if (s.inComment && p[i + 1] == '-' && p[i + 2] == '-' && p[i + 3] == '>') {
    s.inComment = false;
    i += 4;
  }
  // Copy.
  if (!s.inComment && p[i] != '\n' && p[i] != '\r') result.push_back(p[i]);
  return i + 1;
}

void LineFilter::StripLine(std::string_view line, std::string& result) {
  const std::size_t len = line.size();
  padded_.assign(line);
  padded_.append(kPadding, ' ');
  const char* p = padded_.data();
  std::size_t i = 0;
  while (i < len) {
    const ScanState& s = state;
    if (!s.inComment && !s.skippingTag && !s.emptyingTag) {
      // Plain text: copy the run up to the next "<", dropping CR and LF.
      std::size_t j = i;
      while (j < len && p[j] != '<' && p[j] != '\r' && p[j] != '\n') ++j;
      result.append(p + i, j - i);
      i = j;
      if (i >= len) break;
      if (p[i] != '<') {
        ++i;
        continue;
      }
    } else if (s.inComment && !s.skippingTag && !s.emptyingTag) {
      // Nothing happens inside a removed comment until the position just
      // before its "-->".
      const std::size_t q = std::string_view(p, len).find("-->", i + 1);
      if (q == std::string_view::npos) return;
      i = q - 1;
    }
    i = Step(p, i, len, result);
  }
}

}  // namespace ombrix
