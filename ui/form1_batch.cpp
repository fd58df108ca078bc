#include "common/file_names.h"
#include "conversion/in_place.h"
#include "ui/form1.h"

namespace ombrix {

namespace {
// The batch page is painted and the user sees which file is next before
// the file is touched.
constexpr int kPausePerFile = 500;
}  // namespace

void TForm1::ConvertBatch(const std::vector<std::string>& files) {
  BusyScope busy(*this);
  // No file of the batch may replace a backup that an earlier one made.
  ConversionRun run;
  const std::string total = std::to_string(files.size());
  // Runs after every file, converted or failed, before any error is shown.
  const auto finishFile = [this] {
    window_.ReplaceDocumentLines({});
    window_.SetEditorVisible(true);
    window_.SetLabelText(Label::FileName, "All Done");
  };
  for (std::size_t n = 1; n <= files.size(); ++n) {
    const std::string& file = files[n - 1];
    try {
      window_.ShowPage(Page::Batch);
      window_.SetLabelText(Label::FileCount, std::to_string(n) + " of " + total + " Files Converted");
      window_.SetEditorVisible(false);
      FCurrentFile = file;
      const std::string shownName = "FileName :" + ExtractFileName(file);
      window_.SetStatusText(2, shownName);
      // Opening is the load: a file that cannot be read ends the batch
      // before its backup is made.
      InPlaceConversion conversion(file, run);
      window_.SetLabelText(Label::FileName, shownName);
      window_.ProcessEvents();
      window_.Pause(kPausePerFile);
      // A stop answered during the pass leaves this file as it was; the
      // next file starts a fresh pass.
      RunConversion(conversion);
    } catch (...) {
      finishFile();
      throw;
    }
    finishFile();
    // The window is waiting to close: leave the remaining files untouched.
    if (ClosePending()) return;
  }
}

}  // namespace ombrix
