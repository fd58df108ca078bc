#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

// A sorted list of names without case-insensitive duplicates, searched by
// binary search. It holds the Remove set during a strip pass and collects
// the names found during a harvest.
class TagSet {
 public:
  // Adds `name` unless an equal name (ignoring case) is already held.
  void Add(std::string_view name);
  bool Contains(std::string_view name) const noexcept;
  void Clear() noexcept { names_.clear(); }

  std::size_t size() const noexcept { return names_.size(); }
  bool empty() const noexcept { return names_.empty(); }
  const std::vector<std::string>& Names() const noexcept { return names_; }

 private:
  std::vector<std::string> names_;
};

// Where `text` goes in a list kept in case-insensitive order: after the
// entries equal to it, so equal texts keep the order they arrived in.
std::size_t SortedInsertPosition(const std::vector<std::string>& items, std::string_view text);
// Inserts `text` at SortedInsertPosition, as a sorted list box adds an entry.
void InsertSorted(std::vector<std::string>& items, std::string_view text);
// Puts the items in the order InsertSorted would give them one by one, in
// one sort: equal texts keep the order they stand in.
void SortAsList(std::vector<std::string>& items);

}  // namespace ombrix
