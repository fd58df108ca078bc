#include "engine/tag_lookup.h"

#include <algorithm>
#include <array>

#include "common/text.h"

namespace ombrix {

namespace {
std::uint64_t ShortKey(std::string_view folded) noexcept {
  std::uint64_t key = static_cast<std::uint64_t>(folded.size()) << 56;
  for (std::size_t k = 0; k < folded.size(); ++k)
    key |= static_cast<std::uint64_t>(static_cast<unsigned char>(folded[k])) << (8 * k);
  return key;
}

std::uint64_t LetterBits(std::string_view folded) noexcept {
  std::uint64_t bits = 0;
  for (std::size_t k = 0; k < folded.size(); ++k)
    if (folded[k] >= 'A' && folded[k] <= 'Z') bits |= std::uint64_t{0x20} << (8 * k);
  return bits;
}
}  // namespace

void TagLookup::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  mask_ = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.key == kFree) continue;
    std::size_t k = SlotOf(s.key, mask_);
    while (slots_[k].key != kFree) k = (k + 1) & mask_;
    slots_[k] = s;
  }
}

void TagLookup::AddShort(std::string_view folded, std::uint8_t list) {
  if (4 * (used_ + 1) > slots_.size()) Grow();
  const std::uint64_t key = ShortKey(folded);
  std::size_t k = SlotOf(key, mask_);
  while (slots_[k].key != kFree && slots_[k].key != key) k = (k + 1) & mask_;
  if (slots_[k].key == kFree) ++used_;
  slots_[k].key = key;
  slots_[k].letters = LetterBits(folded);
  slots_[k].lists |= list;
}

namespace {
// The spellings of a byte in capitals that the lookup matches without
// regard to case: those that differ in the case bit and, a superset being
// harmless to a test that may say yes wrongly, in the eighth.
std::array<unsigned, 4> Spellings(char c) noexcept {
  const unsigned folded = (static_cast<unsigned char>(c) | 0x20u) & 0x7fu;
  return {folded, folded & ~0x20u, folded | 0x80u, (folded & ~0x20u) | 0x80u};
}
}  // namespace

// What every spelling of a pair (in capitals) tells.
void TagLookup::SetPair(char a, char b, std::uint8_t what) noexcept {
  for (const unsigned x : Spellings(a))
    for (const unsigned y : Spellings(b)) byPair_[x | y << 8] = what;
}

// Pairs any name may start with: only a full lookup answers for them.
void TagLookup::MarkPair(char a, char b) noexcept { SetPair(a, b, kAnyName); }

// Adds a short name (in capitals, without slashes) to the names of a pair
// it starts with in a text. A pair of many names, or names beyond what an
// entry can number, are left to the full lookup.
void TagLookup::AddToPair(char a, char b, std::string_view folded, std::uint8_t list) {
  const char text[2] = {a, b};
  const std::uint8_t head = byPair_[RawPair(text)];
  if (head == kAnyName) return;
  const std::uint64_t key = ShortKey(folded) & ~(std::uint64_t{0xff} << 56);  // the length goes apart
  std::size_t names = 0;
  for (std::uint8_t k = head; k != kNone; k = byPairNames_[k].next, ++names) {
    if (byPairNames_[k].key == key && byPairNames_[k].length == folded.size()) {
      byPairNames_[k].lists |= list;
      return;
    }
  }
  if (names == kPairNames || byPairNames_.size() == kAnyName) return MarkPair(a, b);
  const auto entry = static_cast<std::uint8_t>(byPairNames_.size());
  const std::uint64_t bytes = (std::uint64_t{1} << (8 * folded.size())) - 1;
  byPairNames_.push_back({key, bytes & ~LetterBits(folded), list, static_cast<std::uint8_t>(folded.size()), head});
  SetPair(a, b, entry);
}

TagLookup::TagLookup() {
  // A name is read without its slashes, so one may follow its first byte,
  // or the "/" of an end tag; "<!-" starts a comment, which the scan always
  // looks at.
  for (int c = 0; c < 128; ++c) {
    MarkPair(static_cast<char>(c), '/');
    MarkPair('/', static_cast<char>(c));
  }
  MarkPair('!', '-');
}

// The pairs a name (in capitals) starts with in a text: its first two
// bytes; for a one-byte name, its byte and each that may end it (a space,
// ">", a line break, or the "-" of a "-->" right after it). The empty name
// has no first byte: any tag may then be in a list, and a long one is
// found by a full lookup.
void TagLookup::AddPairs(std::string_view folded, std::uint8_t list) {
  if (folded.empty()) {
    std::fill(byPair_.begin(), byPair_.end(), kAnyName);
  } else if (folded.size() > kShortName) {
    MarkPair(folded[0], folded[1]);
  } else if (folded.size() >= 2) {
    AddToPair(folded[0], folded[1], folded, list);
  } else {
    for (const char end : {' ', '>', '\r', '\n', '-'}) AddToPair(folded[0], end, folded, list);
  }
}

void TagLookup::Add(std::string_view name, std::uint8_t list) {
  // A tag's name is read without its slashes, so a name holding one matches
  // no tag.
  if (name.find('/') != std::string_view::npos) return;
  std::string folded(name);
  for (char& c : folded) c = AsciiUpper(c);
  AddPairs(folded, list);
  longest_ = std::max(longest_, folded.size());
  if (folded.size() <= kShortName) {
    AddShort(folded, list);
    if (folded.size() < kShortName) AddShort("/" + folded, list);
  } else {
    auto it = std::lower_bound(long_.begin(), long_.end(), folded,
                               [](const auto& e, const std::string& k) { return e.first < k; });
    if (it != long_.end() && it->first == folded)
      it->second |= list;
    else
      long_.insert(it, {std::move(folded), list});
  }
}

std::uint8_t TagLookup::Find(std::string_view folded) const noexcept {
  if (folded.size() <= kShortName) return FindShort(ShortKey(folded));
  auto it = std::lower_bound(long_.begin(), long_.end(), folded,
                             [](const auto& e, std::string_view k) { return std::string_view(e.first) < k; });
  return (it != long_.end() && it->first == folded) ? it->second : 0;
}

}  // namespace ombrix
