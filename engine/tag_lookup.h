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

  // Short names, the empty one included, in an open-addressing table.
  std::vector<Slot> slots_ = std::vector<Slot>(16);
  std::size_t mask_ = 15, used_ = 0;
  std::vector<std::pair<std::string, std::uint8_t>> long_;  // sorted by name
  std::size_t longest_ = 0;
};

}  // namespace ombrix
