#include <algorithm>

#include "common/text.h"
#include "ui/form1.h"

namespace ombrix {

namespace {
// The names of the field, split at spaces (commas too, as on the command
// line), each once whatever its letter case.
std::vector<std::string> AttributeNames(std::string_view text) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find_first_of(" \t,", at), text.size());
    const std::string_view name = text.substr(at, end - at);
    if (!name.empty() &&
        std::none_of(names.begin(), names.end(), [name](const std::string& n) { return SameText(n, name); }))
      names.emplace_back(name);
    at = end + 1;
  }
  return names;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

// The entry for `tag`, which a setup file may spell in another case.
template <class Map>
auto FindTag(Map& map, std::string_view tag) {
  return std::find_if(map.begin(), map.end(), [tag](const auto& entry) { return SameText(entry.first, tag); });
}
}  // namespace

void TForm1::ListBox1MouseDown(TagList sender, MouseButton button) {
  if (button == MouseButton::Left) window_.BeginListDrag(sender);
}

bool TForm1::ListBox1DragOver(TagList, std::optional<TagList>) { return true; }

void TForm1::ListBox1DragDrop(std::optional<TagList> target, std::optional<TagList> source) {
  if (!target || !source) return;
  // A drop that fails at any step stops there without a word; the usual
  // case is a source list with no current entry.
  try {
    // The entry moves as it stands: names such as "O:P" from office-made
    // pages are whole names, and cutting them would make "P" of them.
    const std::string entry = window_.ListItems(*source).at(window_.ListCurrentIndex(*source).value());
    window_.AddListItem(*target, entry);
    SetSetupModified(true);
    // Read again: on a drop into the same list the addition may have moved
    // the current entry.
    window_.DeleteListItem(*source, window_.ListCurrentIndex(*source).value());
    window_.SetSelectedTagText("");
    ShowKeepAttributesOf(std::nullopt);
  } catch (...) {
  }
}

void TForm1::ListBox1Click(TagList sender) {
  // A selection change can leave a single-selection list without a current
  // entry (Ctrl+click); the fields then keep what they show.
  if (const auto index = window_.ListCurrentIndex(sender)) {
    const std::string entry = window_.ListItems(sender).at(*index);
    window_.SetSelectedTagText(entry);
    ShowKeepAttributesOf(sender == TagList::Empty ? std::optional(entry) : std::nullopt);
  }
}

void TForm1::ShowKeepAttributesOf(std::optional<std::string> tag) {
  keepAttributesTag_ = std::move(tag);
  if (!keepAttributesTag_) return window_.ShowKeepAttributes(std::nullopt);
  const auto it = FindTag(keepAttributes_, *keepAttributesTag_);
  window_.ShowKeepAttributes(it == keepAttributes_.end() ? std::string() : Joined(it->second));
}

void TForm1::KeepAttributesEdited() {
  if (!keepAttributesTag_) return;
  std::vector<std::string> names = AttributeNames(window_.KeepAttributesText());
  const auto it = FindTag(keepAttributes_, *keepAttributesTag_);
  const bool had = it != keepAttributes_.end();
  if (had ? it->second == names : names.empty()) return;
  if (had) keepAttributes_.erase(it);
  if (!names.empty()) keepAttributes_.emplace(*keepAttributesTag_, std::move(names));
  SetSetupModified(true);
}

std::string TForm1::AttributeSummary(std::string_view tag) const {
  std::string upper(tag);
  for (char& c : upper) c = AsciiUpper(c);
  const auto it = harvestedAttributes_.find(upper);
  if (it == harvestedAttributes_.end()) return {};
  std::string text;
  for (const auto& [name, count] : it->second) text += (text.empty() ? "" : ", ") + name + ' ' + std::to_string(count);
  return text;
}

std::optional<std::size_t> TForm1::TagCount(std::string_view tag) const {
  // The harvest takes names in capitals; a setup may hold them in any case.
  std::string upper(tag);
  for (char& c : upper) c = AsciiUpper(c);
  const auto it = harvestedCounts_.find(upper);
  if (it == harvestedCounts_.end()) return std::nullopt;
  return it->second;
}

void TForm1::SortListsBy(SortOrder order) {
  sortOrder_ = order;
  EntryOrder before;
  if (order == SortOrder::Count) {
    // The most frequent first, the names without a count after them; equal
    // counts by name.
    before = [this](std::string_view a, std::string_view b) {
      const std::size_t countA = TagCount(a).value_or(0), countB = TagCount(b).value_or(0);
      if (countA != countB) return countA > countB;
      return CompareText(a, b) < 0;
    };
  }
  window_.SetListOrder(std::move(before));
  for (const TagList list : kTagLists) window_.SetListItems(list, window_.ListItems(list));
  ShowKeepAttributesOf(std::nullopt);
}

}  // namespace ombrix
