/*
 * Keeps each list's current-entry index pointing at the same text while entries are added and
 * removed. Insertion goes to the place SortedInsertPosition reports, and both edits shift the
 * stored index around the changed row.
 */
#include "ui/headless_window.h"

#include <stdexcept>

#include "common/tag_set.h"

namespace ombrix {

std::vector<std::string> HeadlessWindow::ListItems(TagList list) const { return List(list); }

void HeadlessWindow::ClearList(TagList list) {
  List(list).clear();
  current[static_cast<std::size_t>(list)].reset();
}

void HeadlessWindow::AddListItem(TagList list, std::string_view text) {
  auto& items = List(list);
  const std::size_t row = SortedInsertPosition(items, text);
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(row), std::string(text));
  auto& cur = current[static_cast<std::size_t>(list)];
  // An entry inserted at or above the current row pushes it down. For example, current 2 with an
  // insert at row 1 becomes 3.
  if (cur && *cur >= row) ++*cur;
}

void HeadlessWindow::DeleteListItem(TagList list, std::size_t index) {
  auto& items = List(list);
  if (index >= items.size()) throw std::out_of_range("list index out of bounds");
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
  auto& cur = current[static_cast<std::size_t>(list)];
  // Deleting the current entry leaves the list without one. Deleting a row above it moves it up by
  // one, so current 4 with row 1 deleted becomes 3.
  if (cur == index)
    cur.reset();
  else if (cur && *cur > index)
    --*cur;
}

std::optional<std::size_t> HeadlessWindow::ListCurrentIndex(TagList list) const {
  return current[static_cast<std::size_t>(list)];
}

}  // namespace ombrix
