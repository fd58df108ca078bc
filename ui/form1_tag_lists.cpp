#include "ui/form1.h"

namespace ombrix {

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
    setupModified_ = true;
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
