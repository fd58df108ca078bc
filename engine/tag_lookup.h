#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ombrix {

// The names of the Remove and Empty lists in one table, compared without
// regard to ASCII case, so each tag costs one lookup for both lists.
class TagLookup {
 public:
  // kDrop and kAttributes mark names that take the scan's rarer paths: an
  // element dropped whole, an emptied tag that keeps some attributes.
  enum : std::uint8_t { kRemove = 1, kEmpty = 2, kDrop = 4, kAttributes = 8, kSpecial = kDrop | kAttributes };
  // Names of up to this many bytes are packed with their length into one
  // number: most tag names fit, and a lookup is then a few integer
  // operations instead of string comparisons.
  static constexpr std::size_t kShortName = 7;

  TagLookup();

  void Add(std::string_view name, std::uint8_t list);
  // The lists holding `folded`, which must already be in capitals.
  std::uint8_t Find(std::string_view folded) const noexcept;
  // The same for a name of up to kShortName bytes in any case packed as its
  // key: byte k of the name in bits 8k, its length in the top byte. A
  // shorter name may come with the "/" that closes its tag in front.
  std::uint8_t FindShort(std::uint64_t key) const noexcept {
    // The table is kept sparse, so the first slot nearly always decides; a
    // free one holds no lists.
    for (std::size_t k = SlotOf(key, mask_);; k = (k + 1) & mask_) {
      const Slot& slot = slots_[k];
      if (((key ^ slot.key) & ~slot.letters) == 0 || slot.key == kFree) return slot.lists;
    }
  }
  std::size_t Longest() const noexcept { return longest_; }
  // Whether a tag whose name starts at q may be in a list, from its first
  // two bytes as the text has them, those after the "/" of an end tag;
  // false means surely in none. Most tags of a page are in no list, and
  // this answers for them in a few instructions, before the name's end is
  // known. Reads up to q[2].
  bool MayHold(const char* q) const noexcept {
    const char* name = q + (q[0] == '/');
    const std::uint32_t k = PairIndex(name[0], name[1]);
    return (pairs_[k >> 6] >> (k & 63)) & 1;
  }

 private:
  // No name packs to this: its length byte would be 255.
  static constexpr std::uint64_t kFree = ~std::uint64_t{0};
  struct Slot {
    std::uint64_t key = kFree;  // the name in capitals
    std::uint64_t letters = 0;  // the case bit of each of its letters, where a key may differ
    std::uint8_t lists = 0;
  };
  // The case bit set in every byte of the name makes the slot the same for
  // all its spellings.
  static std::size_t SlotOf(std::uint64_t key, std::size_t mask) noexcept {
    return static_cast<std::size_t>(((key | 0x0020202020202020ull) * 0x9E3779B97F4A7C15ull) >> 40) & mask;
  }
  void Grow();
  void AddShort(std::string_view folded, std::uint8_t list);
  // Two bytes in either case, folded to 14 bits: the case bit set, the
  // eighth bit dropped.
  static std::uint32_t PairIndex(char a, char b) noexcept {
    const auto fold = [](char c) { return (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) | 0x20u) & 0x7fu; };
    return fold(a) << 7 | fold(b);
  }
  void AddPair(char a, char b) noexcept {
    const std::uint32_t k = PairIndex(a, b);
    pairs_[k >> 6] |= std::uint64_t{1} << (k & 63);
  }
  void AddPairs(std::string_view folded);

  // Short names, the empty one included, in an open-addressing table.
  std::vector<Slot> slots_ = std::vector<Slot>(16);
  std::size_t mask_ = 15, used_ = 0;
  std::vector<std::pair<std::string, std::uint8_t>> long_;  // sorted by name
  std::size_t longest_ = 0;
  // The pairs of first bytes a listed name may start with in a text, one
  // bit each (MayHold).
  std::uint64_t pairs_[(1u << 14) / 64];
};

}  // namespace ombrix
