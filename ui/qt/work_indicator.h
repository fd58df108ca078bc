#pragma once

#include <QLabel>
#include <QObject>
#include <QProgressBar>
#include <QStatusBar>
#include <cstddef>

namespace ombrix::qt {

// Shows that long work is under way: a busy pointer, what is being done and
// a progress bar in the status bar, and the line a pass has reached on the
// progress panel. Passes report every line; the figure is drawn a few times
// a second, and the time between goes to the pass.
class WorkIndicator : public QObject {
  Q_OBJECT

 public:
  // Adds the text and the bar to `bar`; `progressPanel` shows the line count.
  WorkIndicator(QStatusBar* bar, QLabel* progressPanel, QObject* parent = nullptr);

  // Starts showing work, or changes what the work under way shows. `total`:
  // the lines the progress counts against; 0 for a busy bar.
  void Begin(const QString& what, Qt::CursorShape shape, std::size_t total = 0);
  void End();
  bool Working() const noexcept { return working_; }

  // A pass reached line `linesDone`: drawn at the next interval.
  void Progress(std::size_t linesDone);
  // Draws a figure still due at once.
  void DrawNow();
  // Drops a figure still due, which would hide a text put on the panel now.
  void DropPending() noexcept { pending_ = false; }

 private:
  QLabel* panel_;
  QLabel* text_;
  QProgressBar* progressBar_;
  bool working_ = false;
  Qt::CursorShape shape_ = Qt::ArrowCursor;
  std::size_t done_ = 0;
  std::size_t total_ = 0;
  bool pending_ = false;
};

}  // namespace ombrix::qt
