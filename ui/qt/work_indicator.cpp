/*
 * Shows long work through an override cursor, a text label and a progress bar in the status bar.
 * Begin pushes the cursor once, and End pops it once. Progress records the line reached and
 * schedules at most one DrawNow per 50 ms, so a pass that reports every line redraws the panel
 * only a few times a second.
 */
#include "ui/qt/work_indicator.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>

namespace ombrix::qt {

namespace {
constexpr int kProgressInterval = 50;  // milliseconds
}  // namespace

WorkIndicator::WorkIndicator(QStatusBar* bar, QLabel* progressPanel, QObject* parent)
    : QObject(parent), panel_(progressPanel) {
  // While work is under way it shares the file name's room.
  text_ = new QLabel(bar);
  text_->setObjectName(QStringLiteral("WorkText"));
  text_->setTextFormat(Qt::PlainText);
  text_->setIndent(3);
  // Ignored width lets the text shrink below its content, so with stretch 1 it takes only the room
  // that is left.
  text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  progressBar_ = new QProgressBar(bar);
  progressBar_->setObjectName(QStringLiteral("WorkProgress"));
  progressBar_->setTextVisible(false);
  progressBar_->setFixedWidth(100);
  // Keeps the bar no taller than the progress panel beside it.
  progressBar_->setMaximumHeight(progressPanel->sizeHint().height());
  bar->addPermanentWidget(text_, 1);
  bar->addPermanentWidget(progressBar_);
  text_->hide();
  progressBar_->hide();
}

void WorkIndicator::Begin(const QString& what, Qt::CursorShape shape, std::size_t total) {
  // Replacing the top cursor, rather than pushing another, keeps a single entry, so End's one
  // restore suffices.
  if (working_) {
    QApplication::changeOverrideCursor(shape);
  } else {
    QApplication::setOverrideCursor(shape);
    working_ = true;
  }
  shape_ = shape;
  total_ = total;
  text_->setText(what);
  text_->setVisible(!what.isEmpty());
  // Counts in thousandths: for example, 250 of 500 lines gives 500.
  progressBar_->setRange(0, total > 0 ? 1000 : 0);  // no total: a busy bar
  progressBar_->setValue(0);
  progressBar_->show();
}

void WorkIndicator::End() {
  if (!working_) return;
  working_ = false;
  total_ = 0;
  QApplication::restoreOverrideCursor();
  text_->clear();
  text_->hide();
  progressBar_->hide();
}

void WorkIndicator::Progress(std::size_t linesDone) {
  done_ = linesDone;
  // Only one timer is armed at a time, but done_ is still updated, so the draw shows the latest
  // line.
  if (pending_) return;
  pending_ = true;
  // A pass lets the window work between its lines: the pointer says so.
  if (!working_) {
    // Progress without Begin starts work with no text, so the caller must still call End.
    Begin(QString(), Qt::BusyCursor);
  } else if (shape_ != Qt::BusyCursor) {
    QApplication::changeOverrideCursor(Qt::BusyCursor);
    shape_ = Qt::BusyCursor;
  }
  QTimer::singleShot(kProgressInterval, this, &WorkIndicator::DrawNow);
}

void WorkIndicator::DrawNow() {
  if (!pending_) return;
  pending_ = false;
  panel_->setText(tr("Processing Line : %1").arg(done_));
  // Clamps to total_, so a count past the total shows a full bar.
  if (total_ > 0) progressBar_->setValue(static_cast<int>(std::min(done_, total_) * 1000 / total_));
}

}  // namespace ombrix::qt
