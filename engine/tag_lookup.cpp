#include "engine/tag_lookup.h"

#include <algorithm>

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

TagLookup::TagLookup() : pairs_{} {
  // A name is read without its slashes, so one may follow its first byte,
  // or the "/" of an end tag; "<!-" starts a comment, which the scan always
  // looks at.
  for (int c = 0; c < 128; ++c) {
    AddPair(static_cast<char>(c), '/');
    AddPair('/', static_cast<char>(c));
  }
  AddPair('!', '-');
}

// The pairs a name (in capitals) starts with in a text: its first two
// bytes; for a one-byte name, its byte and each that may end it (a space,
// ">", a line break, or the "-" of a "-->" right after it). The empty name
// has no first byte: any tag may then be in a list.
void TagLookup::AddPairs(std::string_view folded) {
  if (folded.empty()) {
    std::fill(std::begin(pairs_), std::end(pairs_), ~std::uint64_t{0});
    return;
  }
  if (folded.size() >= 2) {
    AddPair(folded[0], folded[1]);
  } else {
    for (const char end : {' ', '>', '\r', '\n', '-'}) AddPair(folded[0], end);
  }
}

void TagLookup::Add(std::string_view name, std::uint8_t list) {
  // A tag's name is read without its slashes, so a name holding one matches
  // no tag.
  if (name.find('/') != std::string_view::npos) return;
  std::string folded(name);
  for (char& c : folded) c = AsciiUpper(c);
  AddPairs(folded);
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
