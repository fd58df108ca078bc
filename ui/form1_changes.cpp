#include "common/file_names.h"
#include "ui/form1.h"
#include "ui/program_info.h"

namespace ombrix {

namespace {
constexpr std::string_view kSaveDocumentText = "Save changes to the document?";
constexpr std::string_view kSaveSetupText = "Save changes to the tag setup?";

// The question before unsaved work would go; true to go on.
bool OfferToSave(Window& window, std::string_view text, const std::function<bool()>& save) {
  switch (window.Ask(text, kProgramTitle, Buttons::SaveDiscardCancel, Icon::Question)) {
    case Answer::Save:
      return save();
    case Answer::Discard:
      return true;
    default:
      return false;
  }
}
}  // namespace

void TForm1::ShowDocument(std::vector<std::string> lines, std::string file, bool modified) {
  // A new document is saved with CR LF, until a file gives it its own break.
  if (lines.empty() && file.empty()) documentBreak_ = "\r\n";
  window_.ReplaceDocumentLines(std::move(lines));
  documentFile_ = std::move(file);
  SetDocumentModified(modified);
}

void TForm1::SetSetupModified(bool modified) {
  setupModified_ = modified;
  endAgreed_ = false;
  window_.ShowSetupModified(modified);
}

void TForm1::SetDocumentModified(bool modified) {
  documentModified_ = modified;
  endAgreed_ = false;
  // Undoing back to this text makes it unmodified again.
  if (!modified) window_.MarkDocumentSaved();
  UpdateCaption();
}

void TForm1::UpdateCaption() {
  // The design caption until there is a file to name or a change to mark.
  std::string caption(1, documentModified_ ? '*' : ' ');
  if (!documentFile_.empty()) {
    if (!documentModified_) caption.clear();
    caption += ExtractFileName(documentFile_);
    caption += " - ";
  }
  caption += kProgramTitle;
  window_.SetCaption(caption);
  // Revert needs a file to go back to.
  window_.SetMenuEnabled(MenuItem::Revert, !documentFile_.empty());
}

void TForm1::Memo1Edited() {
  const bool modified = window_.DocumentDiffersFromSaved();
  endAgreed_ = false;
  if (modified != documentModified_) {
    documentModified_ = modified;
    UpdateCaption();
  }
}

bool TForm1::CanDropDocument() {
  return !documentModified_ || OfferToSave(window_, kSaveDocumentText, [this] { return SaveDocumentAs(); });
}

bool TForm1::CanDropSetup() {
  return !setupModified_ || OfferToSave(window_, kSaveSetupText, [this] { return SaveSetupAs(); });
}

}  // namespace ombrix
