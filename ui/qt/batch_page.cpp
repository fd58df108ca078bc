/*
 * Builds the batch page as a column of labels with a progress bar. It adds a hidden outcome line
 * and a hidden, scrollable list of files that were not converted. SetText writes to the label that
 * Text picks and shows those two outcome parts only while they hold text. SetProgress scales file
 * counts to fit the bar's int range.
 */
#include "ui/qt/batch_page.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace ombrix::qt {

BatchPage::BatchPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("BatchView"));
  setAccessibleName(tr("Batch"));
  auto* label8 = new QLabel(tr("Operating in Batch Mode"), this);
  label8->setObjectName(QStringLiteral("Label8"));
  QFont bold = label8->font();
  bold.setBold(true);
  label8->setFont(bold);
  label9_ = new QLabel(tr("Files to Convert."), this);
  label9_->setObjectName(QStringLiteral("Label9"));
  label10_ = new QLabel(tr("Working on : "), this);
  label10_->setObjectName(QStringLiteral("Label10"));
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("BatchProgress"));
  progress_->setAccessibleName(tr("Files done"));
  progress_->setTextVisible(true);
  label11_ = new QLabel(this);
  label11_->setObjectName(QStringLiteral("Label11"));
  label11_->hide();

  // A long batch may fail on many files: the list scrolls, and its names
  // can be copied.
  label12_ = new QLabel;
  label12_->setObjectName(QStringLiteral("Label12"));
  label12_->setTextFormat(Qt::PlainText);
  label12_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  label12_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("Problems"));
  scroll->setAccessibleName(tr("Files not converted"));
  // The scroll area takes ownership of label12_, which was created without a parent.
  scroll->setWidget(label12_);
  // Lets the label follow the viewport's width, so long lists scroll vertically.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->hide();
  problems_ = scroll;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(56, 40, 16, 16);
  layout->setSpacing(16);
  layout->addWidget(label8);
  layout->addWidget(label9_);
  layout->addWidget(label10_);
  layout->addWidget(progress_);
  layout->addWidget(label11_);
  // A stretch factor of 1 gives the problem list the page's spare height.
  layout->addWidget(scroll, 1);
  layout->addStretch();
}

// Maps each Label to its widget. Problems, and any value not listed, fall through to label12_.
QLabel* BatchPage::Text(Label label) const {
  switch (label) {
    case Label::FileCount:
      return label9_;
    case Label::FileName:
      return label10_;
    case Label::Outcome:
      return label11_;
    case Label::Problems:
      break;
  }
  return label12_;
}

void BatchPage::SetProgress(std::size_t done, std::size_t total) {
  // A bar counts in int: a batch beyond that shows in thousands.
  const int scale = total > 1'000'000'000 ? 1000 : 1;
  progress_->setRange(0, static_cast<int>(total / scale));
  progress_->setValue(static_cast<int>(done / scale));
}

void BatchPage::SetText(Label label, const QString& text) {
  Text(label)->setText(text);
  // The outcome line and problem list hide again when set to empty text, so clearing them after a
  // batch removes them from the page.
  if (label == Label::Outcome) label11_->setVisible(!text.isEmpty());
  if (label == Label::Problems) problems_->setVisible(!text.isEmpty());
}

}  // namespace ombrix::qt
