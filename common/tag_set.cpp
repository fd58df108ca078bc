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

const std::vector<std::string>& TagSet::Names() const {
  if (!arrived_.empty()) SortIn();
  return names_;
}

void TagSet::SortIn() const {
  const std::size_t held = names_.size();
  names_.reserve(held + arrived_.size());
  for (auto it = arrived_.begin(); it != arrived_.end();) {
    auto node = arrived_.extract(it++);
    names_.push_back(std::move(node.value()));
  }
  const auto middle = names_.begin() + static_cast<std::ptrdiff_t>(held);
  std::sort(middle, names_.end(), [](const std::string& a, const std::string& b) { return Less(a, b); });
  std::inplace_merge(names_.begin(), middle, names_.end(),
                     [](const std::string& a, const std::string& b) { return Less(a, b); });
}

std::size_t SortedInsertPosition(const std::vector<std::string>& items, std::string_view text) {
  auto it = std::upper_bound(items.begin(), items.end(), text,
                             [](std::string_view a, const std::string& b) { return Less(a, b); });
  return static_cast<std::size_t>(it - items.begin());
}

void InsertSorted(std::vector<std::string>& items, std::string_view text) {
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(SortedInsertPosition(items, text)), std::string(text));
}

void SortAsList(std::vector<std::string>& items) {
  std::stable_sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) { return Less(a, b); });
}

}  // namespace ombrix
