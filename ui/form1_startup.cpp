#include "common/file_names.h"
#include "common/text.h"
#include "setup/default_setup.h"
#include "ui/file_filter.h"
#include "ui/form1.h"
#include "ui/program_info.h"

namespace ombrix {

namespace {
constexpr std::string_view kUnknownTypeText = "The selected file is of an unknown type.\r\nThe program will terminate.";
constexpr std::string_view kUnknownTypeCaption = "Ombrix: Unknown File Type";
constexpr std::string_view kStoppedText = "The conversion of %s was stopped.\r\nThe file was left as it was.";
}  // namespace

void TForm1::FormCreate() {
  FOutputLines.clear();
  FTagSet.Clear();
  if (arguments_.empty()) {
    FCurrentFile.clear();
    FTagSourceFile.clear();
  } else {
    // Only the first argument counts; the rest are ignored.
    const std::string& argument = arguments_.front();
    window_.SetStatusText(2, argument);
    FCommandLineMode = true;
    FCurrentFile = argument;
    // The open dialog still holds its design filter here, as no command has
    // run yet; its patterns are whole extensions, in any letter case.
    if (!FilterNamesExtension(OpenDialog1.filter, ExtractFileExt(FCurrentFile))) {
      window_.Ask(kUnknownTypeText, kUnknownTypeCaption, Buttons::Ok, Icon::Error);
      FCommandLineMode = false;
      commandLineFailed_ = true;
      window_.Terminate();
    }
  }
  if (const auto setup = LoadDefaultSetup(programFolder_, environment_)) ShowSetup(*setup);
}

void TForm1::FormShow() {
  if (!FCommandLineMode) return;
  // The window closes whatever happened; a message comes after that.
  ConversionOutcome outcome = ConversionOutcome::Stopped;
  try {
    BusyScope busy(*this);
    InPlaceConversion conversion(FCurrentFile);
    outcome = RunConversion(conversion);
  } catch (...) {
    commandLineFailed_ = true;
    window_.CloseWindow();
    throw;
  }
  // A close asked for meanwhile is done with this one.
  closePending_ = false;
  window_.CloseWindow();
  if (outcome == ConversionOutcome::Stopped) {
    commandLineFailed_ = true;
    window_.Ask(Format(kStoppedText, FCurrentFile), kProgramTitle, Buttons::Ok, Icon::Information);
  }
}

void TForm1::FormDestroy() {
  FOutputLines.clear();
  FTagSet.Clear();
}

}  // namespace ombrix
