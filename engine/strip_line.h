#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/scratch_buffer.h"
#include "common/tag_set.h"

namespace ombrix {

// What a strip pass carries from one line to the next.
struct ScanState {
  bool inComment = false;    // inside a removed comment
  bool skippingTag = false;  // inside a tag of the Remove list
  bool emptyingTag = false;  // inside a tag of the Empty list, head written

  void Clear() { inComment = skippingTag = emptyingTag = false; }
};

// The names of the Remove and Empty lists in one table, compared without
// regard to ASCII case, so each tag costs one lookup for both lists.
class TagLookup {
 public:
  enum : std::uint8_t { kRemove = 1, kEmpty = 2 };

  void Add(std::string_view name, std::uint8_t list);
  // The lists holding `folded`, which must already be in capitals.
  std::uint8_t Find(std::string_view folded) const noexcept;
  // The same for a name of up to seven bytes packed as its key: byte k of
  // the name in bits 8k, its length in the top byte.
  std::uint8_t FindShort(std::uint64_t key) const noexcept;
  std::size_t Longest() const noexcept { return longest_; }

 private:
  struct Slot {
    std::uint64_t key = 0;  // 0 marks a free slot; no name of one byte or more packs to 0
    std::uint8_t lists = 0;
  };
  void Grow();

  // Short names in an open-addressing table, the empty name beside it.
  std::vector<Slot> slots_ = std::vector<Slot>(16);
  std::size_t used_ = 0;
  std::uint8_t emptyName_ = 0;
  std::vector<std::pair<std::string, std::uint8_t>> long_;  // sorted by name
  std::size_t longest_ = 0;
};

// The line filter: drops tags of the Remove set, rewrites tags of the Empty
// list as their bare head, and drops comments when "<!--" is in the Remove
// set. It knows tags only by "<", ">", "/" and spaces; quotes mean nothing.
class LineFilter {
 public:
  // The scan reads up to this far past a line's end, where it finds spaces.
  static constexpr std::size_t kPadding = 10;

  LineFilter(const TagSet& removeSet, const std::vector<std::string>& emptyNames);

  // Scans one prepared line and appends its filtered text to `result`.
  void StripLine(std::string_view line, std::string& result);
  // The same for a line of `len` bytes at `p` that kPadding spaces follow,
  // and then kScanSlack more readable bytes.
  void StripPadded(const char* p, std::size_t len, std::string& result);

  ScanState state;

 private:
  // Steps the scan through position i; returns the next position.
  std::size_t Step(const char* p, std::size_t i, std::size_t len, char*& w);

  TagLookup names_;
  bool removeComments_ = false;
  std::string padded_, longName_;
  ScratchBuffer out_;
};

}  // namespace ombrix
