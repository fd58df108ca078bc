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
  // What a tag's first two bytes tell (Pair): kNone, it is surely in no
  // list; kAnyName, it may be in one, which only FindShort or Find tells;
  // any other, the names it may be are the short ones of that pair
  // (FindInPair).
  static constexpr std::uint8_t kNone = 0, kAnyName = 255;
  // The most names a pair keeps for FindInPair to go through.
  static constexpr std::size_t kPairNames = 8;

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
  // What the first two bytes of a tag whose name starts at q tell, those
  // after the "/" of an end tag, as the text has them. Most tags of a page
  // are in no list, and this answers for them with two loads, before the
  // name's end is known. Reads up to q[2].
  std::uint8_t Pair(const char* q) const noexcept {
    // Both pairs are loaded at once, so the answer does not wait on the
    // slash's test before the loads.
    const std::uint32_t first = RawPair(q), second = RawPair(q + 1);
    return byPair_[(first & 0xffu) == '/' ? second : first];
  }
  // Whether a tag whose name starts at q may be in a list: false means
  // surely in none.
  bool MayHold(const char* q) const noexcept { return Pair(q) != kNone; }
  // The lists of a short name of n bytes, its bytes as they stand in the
  // text in `text` (byte k in bits 8k, any bytes after it), without a "/"
  // in front, among the names of a pair that is neither kNone nor
  // kAnyName. Its slot is known from the pair, so the lookup hashes nothing.
  std::uint8_t FindInPair(std::uint8_t pair, std::uint64_t text, std::size_t n) const noexcept {
    for (;;) {
      const PairName& name = byPairNames_[pair];
      if (((text ^ name.key) & name.mask) == 0 && n == name.length) return name.lists;
      pair = name.next;
      if (pair == kNone) return 0;
    }
  }

 private:
  // No name packs to this: its length byte would be 255.
  static constexpr std::uint64_t kFree = ~std::uint64_t{0};
  struct Slot {
    std::uint64_t key = kFree;  // the name in capitals
    std::uint64_t letters = 0;  // the case bit of each of its letters, where a key may differ
    std::uint8_t lists = 0;
  };
  // A short name among those of its pair.
  struct PairName {
    std::uint64_t key;   // the name in capitals, byte k in bits 8k
    std::uint64_t mask;  // the bits of its bytes where a spelling must agree: all but the case bits of letters
    std::uint8_t lists;
    std::uint8_t length;
    std::uint8_t next;  // the next name of the pair, or kNone
  };
  // The case bit set in every byte of the name makes the slot the same for
  // all its spellings.
  static std::size_t SlotOf(std::uint64_t key, std::size_t mask) noexcept {
    return static_cast<std::size_t>(((key | 0x0020202020202020ull) * 0x9E3779B97F4A7C15ull) >> 40) & mask;
  }
  void Grow();
  void AddShort(std::string_view folded, std::uint8_t list);
  // Two bytes as the text has them, the first in the low byte: each
  // spelling of a pair has its own entry, so a lookup folds nothing.
  static std::uint32_t RawPair(const char* q) noexcept {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(q[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(q[1])) << 8;
  }
  void SetPair(char a, char b, std::uint8_t what) noexcept;
  void MarkPair(char a, char b) noexcept;
  void AddToPair(char a, char b, std::string_view folded, std::uint8_t list);
  void AddPairs(std::string_view folded, std::uint8_t list);

  // Short names, the empty one included, in an open-addressing table.
  std::vector<Slot> slots_ = std::vector<Slot>(16);
  std::size_t mask_ = 15, used_ = 0;
  std::vector<std::pair<std::string, std::uint8_t>> long_;  // sorted by name
  std::size_t longest_ = 0;
  // Each pair of bytes a tag's name may start with in a text (RawPair):
  // what it tells (Pair).
  std::vector<std::uint8_t> byPair_ = std::vector<std::uint8_t>(1u << 16);
  // The short names of the pairs, by entry; entry 0 is kNone.
  std::vector<PairName> byPairNames_ = std::vector<PairName>(1);
};

}  // namespace ombrix
