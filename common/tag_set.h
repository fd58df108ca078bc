#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace ombrix {

// A sorted list of names without case-insensitive duplicates, searched by
// binary search. It holds the Remove set during a strip pass and collects
// the names found during a harvest. Names that arrive out of order wait in
// a hash set and are sorted in when the list is read, so filling it grows
// with n log n, not with the square of n. Reading never changes the set, so
// any number of threads may read one; not while another adds.
class TagSet {
 public:
  // Adds `name` unless an equal name (ignoring case) is already held.
  void Add(std::string_view name);
  bool Contains(std::string_view name) const;
  void Clear() noexcept;

  std::size_t size() const noexcept { return names_.size() + arrived_.size(); }
  bool empty() const noexcept { return size() == 0; }
  // All names, sorted.
  std::vector<std::string> Names() const;

 private:
  struct FoldedHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept;
  };
  struct FoldedEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
  };
  std::vector<std::string> names_;                                    // sorted
  std::unordered_set<std::string, FoldedHash, FoldedEqual> arrived_;  // none equal to a name of names_
};

// Where `text` goes in a list kept in case-insensitive order: after the
// entries equal to it, so equal texts keep the order they arrived in.
std::size_t SortedInsertPosition(const std::vector<std::string>& items, std::string_view text);
// Puts the items in the order inserting them one by one at
// SortedInsertPosition would give, in one sort: equal texts keep the order
// they stand in.
void SortAsList(std::vector<std::string>& items);

}  // namespace ombrix
