#include "common/error.h"
#include "common/file_names.h"
#include "conversion/conversion_run.h"
#include "ui/form1.h"

namespace ombrix {

namespace {
// The batch page is painted and the user sees which file is next before
// the file is touched.
constexpr int kPausePerFile = 500;

// Adds a line naming a file and what became of it.
void Note(std::string& lines, const std::string& file, std::string_view what) {
  if (!lines.empty()) lines += "\r\n";
  lines += ExtractFileName(file) + ": " + std::string(what);
}

// What a batch came to, file by file.
struct BatchTally {
  std::size_t converted = 0, stopped = 0, failed = 0;
  std::string failures, stops;  // a line for each such file

  void Stopped(const std::string& file) {
    ++stopped;
    Note(stops, file, "stopped, left as it was");
  }
  void Failed(const std::string& file, std::string_view why) {
    ++failed;
    Note(failures, file, why);
  }
  std::string Problems() const { return failures + (failures.empty() || stops.empty() ? "" : "\r\n") + stops; }
};

std::string Reason(const std::exception& e, const std::string& file) {
  const auto* error = dynamic_cast<const Error*>(&e);
  if (!error || error->detail().empty()) return e.what();
  // A refusal's text names the file again before its reason.
  if (dynamic_cast<const ConversionRefused*>(&e)) return error->detail();
  // A text that is the file's name and the reason: the line names the file.
  if (e.what() == file + ": " + error->detail()) return error->detail();
  return std::string(e.what()) + " (" + error->detail() + ")";
}

std::string Count(std::size_t n, std::string_view what) { return std::to_string(n) + " " + std::string(what); }
}  // namespace

void TForm1::ConvertBatch(const std::vector<std::string>& files) {
  BusyScope busy(*this);
  // No file of the batch may replace a backup that an earlier one made.
  ConversionRun run;
  const std::string total = std::to_string(files.size());
  BatchTally tally;
  window_.SetLabelText(Label::Outcome, "");
  window_.SetLabelText(Label::Problems, "");
  std::size_t n = 0;
  // A failed file is noted and the batch goes on: one unreadable file must
  // not leave the rest unconverted. A stop ends its own file only.
  while (n < files.size() && !ClosePending()) {
    const std::string& file = files[n++];
    try {
      window_.ShowPage(Page::Batch);
      window_.SetLabelText(Label::FileCount, std::to_string(n) + " of " + total + " Files Converted");
      window_.SetEditorVisible(false);
      FCurrentFile = file;
      const std::string shownName = "FileName :" + ExtractFileName(file);
      window_.SetStatusText(2, shownName);
      // Opening is the load: a file that cannot be read fails before its
      // backup is made.
      InPlaceConversion conversion(file, run);
      window_.SetLabelText(Label::FileName, shownName);
      window_.ProcessEvents();
      window_.Pause(kPausePerFile);
      if (RunConversion(conversion) == ConversionOutcome::Converted) {
        ++tally.converted;
      } else {
        tally.Stopped(file);
      }
    } catch (const std::exception& e) {
      tally.Failed(file, Reason(e, file));
    } catch (...) {
      tally.Failed(file, "An unexpected error occurred");
    }
    ShowDocument({}, "", false);
    window_.SetEditorVisible(true);
    window_.SetLabelText(Label::FileName, "All Done");
  }

  // Label9 now counts what was converted, not the file under way.
  window_.SetLabelText(Label::FileCount, std::to_string(tally.converted) + " of " + total + " Files Converted");
  std::string outcome = Count(tally.converted, "converted") + ", " + Count(tally.stopped, "stopped") + ", " +
                        Count(tally.failed, "failed");
  if (n < files.size()) outcome += ", " + Count(files.size() - n, "not started");
  window_.SetLabelText(Label::Outcome, outcome);
  window_.SetLabelText(Label::Problems, tally.Problems());
  if (tally.failed > 0)
    window_.ShowError(Count(tally.failed, "of ") + total + " files could not be converted:\r\n" + tally.failures);
}

}  // namespace ombrix
