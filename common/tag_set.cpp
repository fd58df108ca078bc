/*
 * Stores names in a sorted vector plus a hash set for late arrivals, both ordered and matched by
 * CompareText and SameText. Add, Contains and Names each consult both parts, and the two never
 * share a name, so Names can merge them without dropping anything.
 */
#include "common/tag_set.h"

#include <algorithm>
#include <iterator>

#include "common/text.h"

namespace ombrix {

namespace {
bool Less(std::string_view a, std::string_view b) { return CompareText(a, b) < 0; }

std::vector<std::string>::const_iterator Find(const std::vector<std::string>& names, std::string_view name) {
  return std::lower_bound(names.begin(), names.end(), name,
                          [](const std::string& a, std::string_view b) { return Less(a, b); });
}
}  // namespace

// FNV-1a over upper-cased bytes, so "Div" and "DIV" hash alike, as FoldedEqual needs them to.
std::size_t TagSet::FoldedHash::operator()(std::string_view name) const noexcept {
  std::size_t hash = 14695981039346656037u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(AsciiUpper(c))) * 1099511628211u;
  return hash;
}

bool TagSet::FoldedEqual::operator()(std::string_view a, std::string_view b) const noexcept { return SameText(a, b); }

void TagSet::Add(std::string_view name) {
  // Names arriving in order, as a list's names do, go straight to the end.
  if (arrived_.empty() && (names_.empty() || Less(names_.back(), name))) {
    names_.emplace_back(name);
    return;
  }
  const auto it = Find(names_, name);
  if (it != names_.end() && SameText(*it, name)) return;
  // emplace adds nothing when arrived_ already holds a name that differs only in case.
  arrived_.emplace(name);  // kept only when no equal name arrived before
}

bool TagSet::Contains(std::string_view name) const {
  const auto it = Find(names_, name);
  return (it != names_.end() && SameText(*it, name)) || arrived_.count(name) != 0;
}

void TagSet::Clear() noexcept {
  names_.clear();
  arrived_.clear();
}

std::vector<std::string> TagSet::Names() const {
  std::vector<std::string> names;
  names.reserve(names_.size() + arrived_.size());
  names.assign(names_.begin(), names_.end());
  names.insert(names.end(), arrived_.begin(), arrived_.end());
  const auto middle = names.begin() + static_cast<std::ptrdiff_t>(names_.size());
  const auto less = [](const std::string& a, const std::string& b) { return Less(a, b); };
  // Only the arrived part needs sorting; the vector part is sorted already, and since the two
  // parts share no name, the merge cannot produce duplicates.
  std::sort(middle, names.end(), less);
  std::inplace_merge(names.begin(), middle, names.end(), less);
  return names;
}

std::size_t SortedInsertPosition(const std::vector<std::string>& items, std::string_view text) {
  // upper_bound places `text` after its equals: in {"a","B","b"}, "b" goes at 3.
  auto it = std::upper_bound(items.begin(), items.end(), text,
                             [](std::string_view a, const std::string& b) { return Less(a, b); });
  return static_cast<std::size_t>(it - items.begin());
}

void SortAsList(std::vector<std::string>& items) {
  std::stable_sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) { return Less(a, b); });
}

}  // namespace ombrix
