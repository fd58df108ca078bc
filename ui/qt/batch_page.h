#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include "ui/window.h"

namespace ombrix::qt {

// The page on show while several files are converted in place, and what
// the batch came to once it is over.
class BatchPage : public QWidget {
  Q_OBJECT

 public:
  explicit BatchPage(QWidget* parent = nullptr);

  // Sets a text; the outcome texts show only while they hold one.
  void SetText(Label label, const QString& text);
  QLabel* Text(Label label) const;
  // How many of the batch's files are done.
  void SetProgress(std::size_t done, std::size_t total);

 private:
  QLabel* label9_ = nullptr;
  QLabel* label10_ = nullptr;
  QLabel* label11_ = nullptr;  // the counts
  QLabel* label12_ = nullptr;  // a line for each file not converted
  QWidget* problems_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

}  // namespace ombrix::qt
