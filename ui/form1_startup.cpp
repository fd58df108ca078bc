#include "common/file_names.h"
#include "conversion/in_place.h"
#include "setup/default_setup.h"
#include "ui/form1.h"

namespace ombrix {

namespace {
constexpr std::string_view kUnknownTypeText = "The selected file is of an unknown type.\r\nThe program will terminate.";
constexpr std::string_view kUnknownTypeCaption = "Ombrix: Unknown File Type";
}  // namespace

bool ExtensionAccepted(std::string_view extension, std::string_view filter) {
  return !extension.empty() && filter.find(extension) != std::string_view::npos;
}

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
    // The open dialog still holds its design filter here, as no command has run yet.
    if (!ExtensionAccepted(ExtractFileExt(FCurrentFile), OpenDialog1.filter)) {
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
  // The window closes whatever happened; an error is shown after that.
  try {
    BusyScope busy(*this);
    InPlaceConversion conversion(FCurrentFile);
    RunConversion(conversion);
  } catch (...) {
    commandLineFailed_ = true;
    window_.CloseWindow();
    throw;
  }
  window_.CloseWindow();
}

void TForm1::FormDestroy() {
  FOutputLines.clear();
  FTagSet.Clear();
}

}  // namespace ombrix
