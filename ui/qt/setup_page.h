#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <array>
#include <optional>

#include "ui/qt/tag_list_box.h"

#include "ui/window.h"

namespace ombrix::qt {

// The Setup page: the Keep, Remove, Empty and Drop lists side by side, each
// with the number of tags it holds under it, the selected-tag field under
// the Empty list, the "Keep attributes:" field under the Drop list and the
// "&nbsp;" option under the Keep list. The lists grow with the window.
class SetupPage : public QWidget {
  Q_OBJECT

 public:
  explicit SetupPage(QWidget* parent = nullptr);

  TagListBox* List(TagList list) const { return lists_[static_cast<std::size_t>(list)]; }
  // The tag list under a point of the screen, if any.
  std::optional<TagList> ListAt(QPoint globalPos) const;
  QLineEdit* SelectedTag() const { return edit1_; }
  QLineEdit* KeepAttributes() const { return keepAttributes_; }
  QCheckBox* Nbsp() const { return cbNbsp_; }
  // Marks the lists as holding changes not saved to a file.
  void ShowModified(bool modified) { modified_->setVisible(modified); }

 private:
  void showCount(std::size_t list);

  std::array<TagListBox*, 4> lists_{};
  std::array<QLabel*, 4> counts_{};
  QLineEdit* edit1_ = nullptr;
  QLineEdit* keepAttributes_ = nullptr;
  QCheckBox* cbNbsp_ = nullptr;
  QLabel* modified_ = nullptr;
};

}  // namespace ombrix::qt
