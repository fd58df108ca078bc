#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "common/error.h"
#include "common/file_names.h"
#include "conversion/conversion_run.h"
#include "conversion/conversion_service.h"
#include "conversion/worker_threads.h"
#include "ui/form1.h"

namespace ombrix {

namespace {
// How long the window waits for news from the batch before it looks at its
// own events again: short enough to feel immediate.
constexpr auto kRefresh = std::chrono::milliseconds(40);

// Adds a line naming a file and what became of it.
void Note(std::string& lines, const std::string& file, std::string_view what) {
  if (!lines.empty()) lines += "\r\n";
  lines += ExtractFileName(file) + ": " + std::string(what);
}

std::string Count(std::size_t n, std::string_view what) { return std::to_string(n) + " " + std::string(what); }

// What a batch came to, file by file.
struct BatchTally {
  std::size_t done = 0, converted = 0, stopped = 0, failed = 0;
  std::string failures, stops;  // a line for each such file

  void Add(const std::string& file, const BatchOutcome& outcome) {
    ++done;
    switch (outcome.kind) {
      case BatchOutcome::Kind::Converted:
      case BatchOutcome::Kind::Unchanged:
        ++converted;
        return;
      case BatchOutcome::Kind::Stopped:
        ++stopped;
        return Note(stops, file, "stopped, left as it was");
      case BatchOutcome::Kind::Failed:
        break;
    }
    ++failed;
    try {
      std::rethrow_exception(outcome.error);
    } catch (const std::exception& e) {
      Note(failures, file, Reason(file, e));
    } catch (...) {
      Note(failures, file, "An unexpected error occurred");
    }
  }
  std::string Problems() const { return failures + (failures.empty() || stops.empty() ? "" : "\r\n") + stops; }
};

// Carries the outcomes from the batch's threads to the window's thread, and
// the window's stop the other way.
class BatchMailbox final : public BatchObserver {
 public:
  struct Arrival {
    std::string file;
    BatchOutcome outcome;
  };

  void FileDone(std::size_t, const BatchFile& file, const BatchOutcome& outcome) override {
    {
      std::lock_guard lock(mutex_);
      arrived_.push_back({file.name, outcome});
    }
    news_.notify_one();
  }
  bool StopRequested() override { return stop_.load(std::memory_order_relaxed); }

  void Stop() { stop_.store(true, std::memory_order_relaxed); }
  void Finish() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    news_.notify_one();
  }
  // Waits up to `wait` for an outcome or the end; returns what arrived, and
  // in `finished` whether the batch is over and all is taken.
  std::vector<Arrival> Take(std::chrono::milliseconds wait, bool& finished) {
    std::unique_lock lock(mutex_);
    news_.wait_for(lock, wait, [&] { return finished_ || !arrived_.empty(); });
    finished = finished_;
    return std::exchange(arrived_, {});
  }

 private:
  std::mutex mutex_;
  std::condition_variable news_;
  std::vector<Arrival> arrived_;
  bool finished_ = false;
  std::atomic<bool> stop_{false};
};
}  // namespace

void TForm1::ConvertBatch(const std::vector<std::string>& files) {
  BusyScope busy(*this);
  const TagSetup setup = ListSetup();
  BatchSettings settings;
  // The window backs up and rewrites every file of its batch; each file keeps
  // its own line break, as a page opened in the window does.
  settings.skipUnchanged = false;
  settings.lineBreak = {};
  settings.threads = static_cast<unsigned>(std::clamp<std::size_t>(files.size(), 1, AvailableCores()));
  const std::string total = std::to_string(files.size());
  BatchTally tally;
  const auto showCount = [&] {
    window_.SetLabelText(Label::FileCount,
                         std::to_string(tally.done) + " of " + total + " done, " + Count(tally.failed, "failed"));
    window_.ShowBatchProgress(tally.done, files.size());
  };
  window_.SetLabelText(Label::Outcome, "");
  window_.SetLabelText(Label::Problems, "");
  window_.ShowPage(Page::Batch);
  window_.SetEditorVisible(false);
  ShowDocument({}, "", false);
  showCount();
  FRunning = true;
  // The page is on show, and a stop or close asked for at once is seen,
  // before the first file is touched.
  window_.ProcessEvents();

  // The files convert on worker threads while this thread keeps the window
  // answering: it shows each outcome as it comes and passes a stop on.
  BatchMailbox mailbox;
  std::exception_ptr crashed;
  if (!FRunning || ClosePending()) mailbox.Stop();
  std::thread batch([&] {
    try {
      ConvertFiles(files, setup, settings, mailbox);
    } catch (...) {
      crashed = std::current_exception();
    }
    mailbox.Finish();
  });
  for (bool finished = false; !finished;) {
    const auto arrived = mailbox.Take(kRefresh, finished);
    for (const auto& [file, outcome] : arrived) tally.Add(file, outcome);
    if (!arrived.empty()) {
      FCurrentFile = arrived.back().file;
      const std::string shownName = "FileName :" + ExtractFileName(FCurrentFile);
      window_.SetStatusText(2, shownName);
      window_.SetLabelText(Label::FileName, shownName);
      showCount();
    }
    // Events are seen after every update, the last one included, so a stop
    // or close that comes as the batch ends is never missed.
    window_.ProcessEvents();
    if (finished) break;
    if (!FRunning || ClosePending()) mailbox.Stop();
  }
  batch.join();
  FRunning = false;
  if (crashed) std::rethrow_exception(crashed);

  window_.SetEditorVisible(true);
  window_.SetLabelText(Label::FileName, "All Done");
  showCount();
  std::string outcome = Count(tally.converted, "converted") + ", " + Count(tally.stopped, "stopped") + ", " +
                        Count(tally.failed, "failed");
  if (tally.done < files.size()) outcome += ", " + Count(files.size() - tally.done, "not started");
  window_.SetLabelText(Label::Outcome, outcome);
  window_.SetLabelText(Label::Problems, tally.Problems());
  if (tally.failed > 0)
    window_.ShowErrorDetails(tally.failed == 1 ? "1 file was not converted; see the list"
                                               : Count(tally.failed, "files were not converted; see the list"),
                             tally.failures);
}

}  // namespace ombrix
