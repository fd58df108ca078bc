#include "support/fake_window.h"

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
  const std::size_t row = SortedInsertPosition(items, text);
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(row), std::string(text));
  auto& cur = current[Index(list)];
  if (cur && *cur >= row) ++*cur;
}

void FakeWindow::SetListItems(TagList list, std::vector<std::string> items) {
  SortAsList(items);
  List(list) = std::move(items);
  current[Index(list)].reset();
}

void FakeWindow::DeleteListItem(TagList list, std::size_t index) {
  auto& items = List(list);
  if (index >= items.size()) throw std::out_of_range("list index out of bounds");
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
  auto& cur = current[Index(list)];
  if (cur == index)
    cur.reset();
  else if (cur && *cur > index)
    --*cur;
}

}  // namespace ombrix::test
