#include "common/tag_set.h"

#include <algorithm>

#include "common/text.h"

namespace ombrix {

namespace {
bool Less(std::string_view a, std::string_view b) { return CompareText(a, b) < 0; }
}  // namespace

void TagSet::Add(std::string_view name) {
  auto it = std::lower_bound(names_.begin(), names_.end(), name,
                             [](const std::string& a, std::string_view b) { return Less(a, b); });
  if (it != names_.end() && CompareText(*it, name) == 0) return;
  names_.insert(it, std::string(name));
}

bool TagSet::Contains(std::string_view name) const noexcept {
  auto it = std::lower_bound(names_.begin(), names_.end(), name,
                             [](const std::string& a, std::string_view b) { return Less(a, b); });
  return it != names_.end() && CompareText(*it, name) == 0;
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
