#pragma once

#include <QLabel>
#include <QWidget>

#include "ui/window.h"

namespace ombrix::qt {

// The page on show while several files are converted in place.
class BatchPage : public QWidget {
  Q_OBJECT

 public:
  explicit BatchPage(QWidget* parent = nullptr);

  QLabel* Text(Label label) const { return label == Label::FileCount ? label9_ : label10_; }

 private:
  QLabel* label9_ = nullptr;
  QLabel* label10_ = nullptr;
};

}  // namespace ombrix::qt
