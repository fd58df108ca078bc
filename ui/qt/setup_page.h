#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <array>
#include <optional>

#include "ui/qt/tag_list_box.h"

#include "ui/window.h"

namespace ombrix::qt {

// The Setup page: the Keep, Remove and Empty lists side by side, the
// selected-tag field under the Empty list and the "&nbsp;" option under the
// Keep list. The lists grow with the window.
class SetupPage : public QWidget {
  Q_OBJECT

 public:
  explicit SetupPage(QWidget* parent = nullptr);

  TagListBox* List(TagList list) const { return lists_[static_cast<std::size_t>(list)]; }
  // The tag list under a point of the screen, if any.
  std::optional<TagList> ListAt(QPoint globalPos) const;
  QLineEdit* SelectedTag() const { return edit1_; }
  QCheckBox* Nbsp() const { return cbNbsp_; }

 private:
  std::array<TagListBox*, 3> lists_{};
  QLineEdit* edit1_ = nullptr;
  QCheckBox* cbNbsp_ = nullptr;
};

}  // namespace ombrix::qt
