/*
 * Keeps each fake tag list in order, and its current index on the same entry, as entries are
 * added, set or deleted. A set listOrder decides the order; without one, SortedInsertPosition and
 * SortAsList do.
 */
#include "support/fake_window.h"

#include <algorithm>
#include <stdexcept>

#include "common/tag_set.h"

namespace ombrix::test {

void FakeWindow::ClearList(TagList list) {
  List(list).clear();
  current[Index(list)].reset();
}

// As in a list box, the current entry stays the same entry while others
// are added or deleted around it.
void FakeWindow::AddListItem(TagList list, std::string_view text) {
  auto& items = List(list);
  // upper_bound puts a new entry after any entry it compares equal to, so equal entries stay in
  // arrival order.
  const std::size_t row =
      listOrder ? static_cast<std::size_t>(
                      std::upper_bound(items.begin(), items.end(), text,
                                       [this](std::string_view a, const std::string& b) { return listOrder(a, b); }) -
                      items.begin())
                : SortedInsertPosition(items, text);
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(row), std::string(text));
  auto& cur = current[Index(list)];
  // An entry at or below the new row moves down one: current 2 with an insert at row 2 becomes 3.
  if (cur && *cur >= row) ++*cur;
}

void FakeWindow::SetListItems(TagList list, std::vector<std::string> items) {
  if (listOrder) {
    std::stable_sort(items.begin(), items.end(), listOrder);
  } else {
    SortAsList(items);
  }
  List(list) = std::move(items);
  current[Index(list)].reset();
}

void FakeWindow::DeleteListItem(TagList list, std::size_t index) {
  auto& items = List(list);
  if (index >= items.size()) throw std::out_of_range("list index out of bounds");
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
  auto& cur = current[Index(list)];
  // Deleting the current entry leaves the list with none.
  if (cur == index)
    cur.reset();
  else if (cur && *cur > index)
    --*cur;
}

}  // namespace ombrix::test
