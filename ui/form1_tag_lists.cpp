#include "ui/form1.h"

namespace ombrix {

namespace {
// A dropped entry keeps only the part after its last "\" or ":", the way a
// stored file name loses its folder ("O:P" arrives as "P"). A "/" is left
// alone: inside a tag entry it is part of the tag's text, not a folder.
std::string DroppedText(std::string_view entry) {
  const std::size_t delimiter = entry.find_last_of("\\:");
  return std::string(delimiter == std::string_view::npos ? entry : entry.substr(delimiter + 1));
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
    const std::string entry = window_.ListItems(*source).at(window_.ListCurrentIndex(*source).value());
    window_.AddListItem(*target, DroppedText(entry));
    // Read again: on a drop into the same list the addition may have moved
    // the current entry.
    window_.DeleteListItem(*source, window_.ListCurrentIndex(*source).value());
    window_.SetSelectedTagText("");
  } catch (...) {
  }
}

void TForm1::ListBox1Click(TagList sender) {
  // A selection change can leave a single-selection list without a current
  // entry (Ctrl+click); the field then keeps its text.
  if (const auto index = window_.ListCurrentIndex(sender))
    window_.SetSelectedTagText(window_.ListItems(sender).at(*index));
}

}  // namespace ombrix
