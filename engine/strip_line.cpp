#include "engine/strip_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/byte_scan.h"
#include "common/text.h"

namespace ombrix {

namespace {
// Names of up to seven bytes, folded to capitals, packed with their length
// into one number: most tag names fit, and a lookup is then a few integer
// comparisons instead of string comparisons.
constexpr std::size_t kShortName = 7;

std::uint64_t ShortKey(std::string_view folded) noexcept {
  std::uint64_t key = static_cast<std::uint64_t>(folded.size()) << 56;
  for (std::size_t k = 0; k < folded.size(); ++k)
    key |= static_cast<std::uint64_t>(static_cast<unsigned char>(folded[k])) << (8 * k);
  return key;
}

std::size_t SlotOf(std::uint64_t key, std::size_t mask) noexcept {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
}
}  // namespace

void TagLookup::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& s : old) {
    if (s.key == 0) continue;
    std::size_t k = SlotOf(s.key, slots_.size() - 1);
    while (slots_[k].key != 0) k = (k + 1) & (slots_.size() - 1);
    slots_[k] = s;
  }
}

void TagLookup::Add(std::string_view name, std::uint8_t list) {
  std::string folded(name);
  for (char& c : folded) c = AsciiUpper(c);
  longest_ = std::max(longest_, folded.size());
  if (folded.empty()) {
    emptyName_ |= list;
  } else if (folded.size() <= kShortName) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    const std::uint64_t key = ShortKey(folded);
    std::size_t k = SlotOf(key, slots_.size() - 1);
    while (slots_[k].key != 0 && slots_[k].key != key) k = (k + 1) & (slots_.size() - 1);
    if (slots_[k].key == 0) ++used_;
    slots_[k].key = key;
    slots_[k].lists |= list;
  } else {
    auto it = std::lower_bound(long_.begin(), long_.end(), folded,
                               [](const auto& e, const std::string& k) { return e.first < k; });
    if (it != long_.end() && it->first == folded)
      it->second |= list;
    else
      long_.insert(it, {std::move(folded), list});
  }
}

std::uint8_t TagLookup::FindShort(std::uint64_t key) const noexcept {
  if (key == 0) return emptyName_;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t k = SlotOf(key, mask);; k = (k + 1) & mask) {
    if (slots_[k].key == key) return slots_[k].lists;
    if (slots_[k].key == 0) return 0;
  }
}

std::uint8_t TagLookup::Find(std::string_view folded) const noexcept {
  if (folded.size() <= kShortName) return FindShort(ShortKey(folded));
  auto it = std::lower_bound(long_.begin(), long_.end(), folded,
                             [](const auto& e, std::string_view k) { return std::string_view(e.first) < k; });
  return (it != long_.end() && it->first == folded) ? it->second : 0;
}

LineFilter::LineFilter(const TagSet& removeSet, const std::vector<std::string>& emptyNames) {
  for (const auto& name : removeSet.Names()) names_.Add(name, TagLookup::kRemove);
  for (const auto& name : emptyNames) names_.Add(name, TagLookup::kEmpty);
  removeComments_ = names_.Find("<!--") & TagLookup::kRemove;
}

// Positions are 0-based here: p[len] is the first padding space. Inlined
// into the scan loop, where a call per tag would cost as much as its lookup.
[[gnu::always_inline]] inline std::size_t LineFilter::Step(const char* p, std::size_t i, std::size_t len, char*& w) {
  ScanState& s = state;
  // Tag start. Only "<!--" opens a comment; "<!-x" is a tag named "!-x".
  if (p[i] == '<' && !s.inComment) {
    if (p[i + 1] == '!' && p[i + 2] == '-' && p[i + 3] == '-') {
      if (removeComments_) s.inComment = true;
    } else {
      // A name longer than every list entry can match none of them, so the
      // read stops there; a long run of "<" then costs no more than text.
      // Short names are packed into their lookup key as they are read.
      const std::size_t longest = names_.Longest();
      std::uint64_t key = 0;
      std::size_t nameLen = 0;
      bool frontSlash = false, backSlash = false, tooLong = false;
      std::size_t j = i + 1;
      for (;; ++j) {
        const char c = p[j];
        if (c == ' ' || c == '>') break;
        if (c == '/') {
          (nameLen == 0 ? frontSlash : backSlash) = true;
          continue;
        }
        if (nameLen == longest) {
          tooLong = true;
          break;
        }
        if (nameLen < kShortName)
          key |= static_cast<std::uint64_t>(static_cast<unsigned char>(AsciiUpper(c))) << (8 * nameLen);
        ++nameLen;
      }
      if (!tooLong) {
        std::uint8_t lists;
        if (nameLen <= kShortName) {
          lists = names_.FindShort(key | (static_cast<std::uint64_t>(nameLen) << 56));
        } else {
          longName_.clear();
          for (std::size_t k = i + 1; k < j; ++k)
            if (p[k] != '/') longName_.push_back(AsciiUpper(p[k]));
          lists = names_.Find(longName_);
        }
        // A name in both lists is removed whole: a head without its ">"
        // would leave broken markup.
        if (lists & TagLookup::kRemove) {
          s.skippingTag = true;
        } else if (lists & TagLookup::kEmpty) {
          s.emptyingTag = true;
          // The head keeps the name's case from the document. A "/" in
          // front of the name closes the tag; one after its first
          // character is a self-closing slash and stays behind it.
          *w++ = '<';
          if (frontSlash) *w++ = '/';
          for (std::size_t k = i + 1; k < j; ++k)
            if (p[k] != '/') *w++ = p[k];
          if (backSlash) *w++ = '/';
          *w++ = ' ';
        }
      }
    }
  }
  // Emptying: drop up to the ">", which the copy step then writes. The
  // padding holds no ">", so a tag open at the line's end stops there.
  if (s.emptyingTag) {
    if (i < len) i = static_cast<std::size_t>(FindBytePadded(p + i, p + len, '>') - p);
    if (p[i] == '>') s.emptyingTag = false;
  }
  // Skipping: drop up to and including the ">". What follows is scanned
  // afresh, so a tag right after a removed one is examined too.
  if (s.skippingTag) {
    if (i < len) i = static_cast<std::size_t>(FindBytePadded(p + i, p + len, '>') - p);
    if (p[i] == '>') {
      s.skippingTag = false;
      return i + 1;
    }
  }
  // Comment end: looks at the three characters after i, not at i.
  if (s.inComment && p[i + 1] == '-' && p[i + 2] == '-' && p[i + 3] == '>') {
    s.inComment = false;
    return i + 4;
  }
  // Copy.
  if (!s.inComment && p[i] != '\n' && p[i] != '\r') *w++ = p[i];
  return i + 1;
}

void LineFilter::StripLine(std::string_view line, std::string& result) {
  padded_.assign(line);
  padded_.append(kPadding + kScanSlack, ' ');
  StripPadded(padded_.data(), line.size(), result);
}

void LineFilter::StripPadded(const char* p, std::size_t len, std::string& result) {
  // Every emptied head is at most one longer than the text it replaces, so
  // twice the line is room enough; the scan then writes through a pointer.
  char* const start = out_.Room(2 * len + 2 * kPadding + kScanSlack);
  char* w = start;
  std::size_t i = 0;
  while (i < len) {
    const ScanState& s = state;
    if (!s.inComment && !s.skippingTag && !s.emptyingTag) {
      // Plain text: copy the run up to the next "<", dropping CR and LF.
      const std::size_t j = static_cast<std::size_t>(FindAnyOf3Padded(p + i, p + len, '<', '\r', '\n') - p);
      CopyRun(w, p + i, j - i);
      w += j - i;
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
      if (q == std::string_view::npos) break;
      i = q - 1;
    }
    i = Step(p, i, len, w);
  }
  result.append(start, static_cast<std::size_t>(w - start));
}

}  // namespace ombrix
