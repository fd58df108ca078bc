/*
 * Writes a run's messages to standard error, each prefixed "ombrix-strip: ", and tallies file
 * outcomes for the verbose summary. Every message passes through Line, which holds the mutex so
 * lines from several threads never interleave, and FileDone counts under the same mutex.
 * FileFailed writes its error line, then counts the file through FileDone.
 */
#include "app/strip_report.h"

#include <sys/stat.h>

#include <iostream>

#include "common/error.h"
#include "common/quoted_name.h"
#include "common/text.h"

namespace ombrix::strip {

namespace {
// Indexed by FileOutcome, so the words must stay in the enum's order.
constexpr const char* kOutcomeWords[] = {"stripped", "converted", "unchanged", "would change", "failed"};
}  // namespace

void Reporter::Line(std::string_view text) {
  std::lock_guard lock(mutex_);
  std::cerr << "ombrix-strip: " << text << '\n';
}

void Reporter::FileFailed(const std::string& file, const std::exception& e) {
  Line(QuotedName(file) + ": " + Reason(file, e));
  FileDone(file, FileOutcome::Failed);
}

void Reporter::Failed(std::string_view text) { Line(text); }

void Reporter::Note(std::string_view text) {
  if (verbosity_ == Verbosity::Verbose) Line(text);
}

void Reporter::FileDone(const std::string& file, FileOutcome outcome, std::string_view backup) {
  {
    std::lock_guard lock(mutex_);
    ++counts_[static_cast<std::size_t>(outcome)];
  }
  // A failure already got its own line from FileFailed, so none is added here.
  if (outcome == FileOutcome::Failed || verbosity_ != Verbosity::Verbose) return;
  std::string text = QuotedName(file) + ": " + kOutcomeWords[static_cast<std::size_t>(outcome)];
  if (!backup.empty()) text += " (backup " + QuotedName(backup) + ")";
  Line(text);
}

void Reporter::Summary() {
  if (verbosity_ != Verbosity::Verbose) return;
  std::size_t total = 0;
  for (const std::size_t n : counts_) total += n;
  std::string text = std::to_string(total) + (total == 1 ? " file" : " files");
  const char* separator = ": ";
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    // Zero counts are left out except failed: three stripped files give "3 files: 3 stripped, 0
    // failed".
    if (counts_[i] == 0 && i != static_cast<std::size_t>(FileOutcome::Failed)) continue;
    text += separator + std::to_string(counts_[i]) + " " + kOutcomeWords[i];
    separator = ", ";
  }
  Line(text);
}

}  // namespace ombrix::strip
