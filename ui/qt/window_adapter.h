#pragma once

#include <QListWidgetItem>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/window.h"

namespace ombrix::qt {

class MainWindow;

// The window operations the logic asks for, carried out on MainWindow's
// widgets: the editor, the tag lists, the status bar, the pages, message
// boxes, help and the file dialogs.
class WindowAdapter final : public ombrix::Window {
 public:
  explicit WindowAdapter(MainWindow& window) : w_(window) {}

  void SetEditorEnabled(bool enabled) override;
  void SetEditorVisible(bool visible) override;
  std::size_t DocumentLineCount() const override;
  std::string DocumentLine(std::size_t index) const override;
  void ReplaceDocumentLines(std::vector<std::string> lines) override;
  void ShowStrippedLines(std::vector<std::string> lines) override;
  void ReplaceDocumentLinesIn(std::vector<std::string> lines, std::string_view encoding) override;
  void MarkDocumentSaved() override;
  bool DocumentDiffersFromSaved() const override;
  std::vector<std::string> ListItems(TagList list) const override;
  void ClearList(TagList list) override;
  void AddListItem(TagList list, std::string_view text) override;
  void SetListItems(TagList list, std::vector<std::string> items) override;
  void DeleteListItem(TagList list, std::size_t index) override;
  std::optional<std::size_t> ListCurrentIndex(TagList list) const override;
  void BeginListDrag(TagList list) override;
  void SetListOrder(EntryOrder order) override;
  std::vector<std::string> RecentFiles() const override;
  void SetRecentFiles(const std::vector<std::string>& files) override;
  bool NbspChecked() const override;
  void SetSelectedTagText(std::string_view text) override;
  std::string SelectedTagText() const override;
  void ShowKeepAttributes(std::optional<std::string_view> text) override;
  std::string KeepAttributesText() const override;
  void SetStatusText(int panel, std::string_view text) override;
  void ShowProgress(std::size_t linesDone) override;
  void ProcessEvents() override;
  void Pause(int milliseconds) override;
  void CloseWindow() override;
  void Terminate() override;
  void SetCaption(std::string_view text) override;
  void ShowPage(Page page) override;
  void SetButtonDown(ToolButton button, bool down) override;
  void SetMenuEnabled(MenuItem item, bool enabled) override;
  void ShowSetupModified(bool modified) override;
  void SetLabelText(Label label, std::string_view text) override;
  Answer Ask(std::string_view text, std::string_view caption, Buttons buttons, Icon icon) override;
  void ShowError(std::string_view text) override;
  void ShowErrorDetails(std::string_view text, std::string_view details) override;
  void ShowBatchProgress(std::size_t done, std::size_t total) override;
  void HelpContents() override;
  void HelpForceFile() override;
  void HelpCommand(std::string_view macro) override;
  void HelpContext(int context) override;
  void OpenAddress(std::string_view address) override;
  bool RunOpenDialog(FileDialogState& state, std::vector<std::string>& files) override;
  bool RunSaveDialog(FileDialogState& state, std::string& file) override;

 private:
  // A list entry for a tag name, with what the last harvest found on it as its tip.
  QListWidgetItem* ListEntry(std::string_view text) const;
  // Its count as the last harvest found it, when it found the name.
  void ShowCount(QListWidgetItem* item, std::string_view text) const;

  MainWindow& w_;
  EntryOrder order_;             // empty: by name
  bool editorHadFocus_ = false;  // when a pass closed the editor
};

}  // namespace ombrix::qt
