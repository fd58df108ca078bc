/*
 * Implements the window interface with plain data members instead of widgets, so the conversion
 * core can run and be checked without a display. Document, list and selection calls read and write
 * these public members, which tests may also set directly. Drawing, help and status calls do
 * nothing. Questions and file dialogs give fixed answers, so no flow waits on a person.
 */
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ui/window.h"

namespace ombrix {

// A window without a display: it holds the three tag lists, the "&nbsp;"
// option and the document lines, and ignores everything that would draw or
// ask. The command-line tool runs the core through it, and tests build their
// fake window on it.
class HeadlessWindow : public Window {
 public:
  // The document's lines, replaced whole by ReplaceDocumentLines.
  std::vector<std::string> document;
  // One vector per tag list, indexed by the TagList value converted to a number.
  std::array<std::vector<std::string>, 3> lists;
  // Empty means the list has no current entry. Adding and deleting items shift or clear it, but
  // nothing in this class ever sets it.
  std::array<std::optional<std::size_t>, 3> current;  // each list's current entry
  bool nbsp = false;
  std::string selectedTag;

  void SetEditorEnabled(bool) override {}
  void SetEditorVisible(bool) override {}
  std::size_t DocumentLineCount() const override { return document.size(); }
  // Uses at(), so an index past the end throws std::out_of_range rather than reading beyond the
  // vector.
  std::string DocumentLine(std::size_t index) const override { return document.at(index); }
  void ReplaceDocumentLines(std::vector<std::string> lines) override { document = std::move(lines); }

  std::vector<std::string> ListItems(TagList list) const override;
  void ClearList(TagList list) override;
  void AddListItem(TagList list, std::string_view text) override;
  void DeleteListItem(TagList list, std::size_t index) override;
  std::optional<std::size_t> ListCurrentIndex(TagList list) const override;
  void BeginListDrag(TagList) override {}

  bool NbspChecked() const override { return nbsp; }
  void SetSelectedTagText(std::string_view text) override { selectedTag = text; }
  std::string SelectedTagText() const override { return selectedTag; }

  void SetStatusText(int, std::string_view) override {}
  void ShowProgress(std::size_t) override {}
  void ProcessEvents() override {}
  void Pause(int) override {}
  void CloseWindow() override {}
  void Terminate() override {}
  void ShowPage(Page) override {}
  void SetButtonDown(ToolButton, bool) override {}
  void SetMenuEnabled(MenuItem, bool) override {}
  void SetLabelText(Label, std::string_view) override {}
  Answer Ask(std::string_view, std::string_view, Buttons buttons, Icon) override {
    // A yes/no question is answered No and every other kind Cancel, which steers callers onto
    // their declining path.
    return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
  }
  void ShowError(std::string_view) override {}
  void HelpContents() override {}
  void HelpForceFile() override {}
  void HelpCommand(std::string_view) override {}
  void HelpContext(int) override {}
  void OpenAddress(std::string_view) override {}
  // Both dialogs report that nothing was chosen and leave the state and output arguments as they
  // were.
  bool RunOpenDialog(FileDialogState&, std::vector<std::string>&) override { return false; }
  bool RunSaveDialog(FileDialogState&, std::string&) override { return false; }

 protected:
  // The TagList value must be 0, 1 or 2, since operator[] does no bounds check on the three lists.
  std::vector<std::string>& List(TagList list) { return lists[static_cast<std::size_t>(list)]; }
  const std::vector<std::string>& List(TagList list) const { return lists[static_cast<std::size_t>(list)]; }
};

}  // namespace ombrix
