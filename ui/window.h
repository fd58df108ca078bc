#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

// Everything the program's logic needs from its window. The Qt layer
// implements it for the desktop; tests use a fake, and the command-line tool
// a headless one, so every pass and command runs without a display.

enum class Page { View, Setup, About, Batch };
enum class TagList { Keep, Remove, Empty, Drop };
inline constexpr TagList kTagLists[] = {TagList::Keep, TagList::Remove, TagList::Empty, TagList::Drop};
enum class ToolButton { ViewHtml, SetupTags };                   // the two grouped buttons
enum class MenuItem { Save, SaveAsDefault, StripTags, Revert };  // the items whose state changes
// The batch page's texts: Label9, Label10, and what the batch came to.
enum class Label { FileCount, FileName, Outcome, Problems };
enum class Buttons { YesNo, OkCancel, Ok, SaveDiscardCancel };
enum class Icon { Question, Error, Information };
enum class Answer { Yes, No, Ok, Cancel, Save, Discard };
enum class MouseButton { Left, Right, Middle };

// The state of one of the two shared file dialogs; it lives as long as the
// window and keeps what a command set in it for the next command.
// The order of a tag list's entries: true when the first goes before the
// second. An empty one is the setup files' order (SortAsList, tag_set.h).
using EntryOrder = std::function<bool(std::string_view, std::string_view)>;

struct FileDialogState {
  std::string filter;
  std::string defaultExt;
  std::string fileName;
  int filterIndex = 1;  // the entry the user picked last, counted from 1
};

class Window {
 public:
  virtual ~Window() = default;

  // Document editor.
  virtual void SetEditorEnabled(bool enabled) = 0;
  virtual void SetEditorVisible(bool visible) = 0;
  virtual std::size_t DocumentLineCount() const = 0;
  virtual std::string DocumentLine(std::size_t index) const = 0;
  virtual void ReplaceDocumentLines(std::vector<std::string> lines) = 0;
  // The lines a strip made of the document: the same page, shown in the
  // same encoding. The editor's undo brings back the text before the strip.
  virtual void ShowStrippedLines(std::vector<std::string> lines) = 0;
  // The same, with the lines shown in `encoding` (encoding_detection.h)
  // rather than the one their bytes suggest.
  virtual void ReplaceDocumentLinesIn(std::vector<std::string> lines, std::string_view encoding) = 0;
  // The text as it stands is the saved one; an edit, and its undoing, is
  // measured against it.
  virtual void MarkDocumentSaved() = 0;
  virtual bool DocumentDiffersFromSaved() const = 0;

  // Tag lists. AddListItem sorts the entry into place; CurrentIndex is the
  // entry the handlers read (none in an empty or unselected list). As in a
  // real list box the current entry stays the same entry while others are
  // added or deleted, so its index shifts; deleting it leaves none current.
  virtual std::vector<std::string> ListItems(TagList list) const = 0;
  virtual void ClearList(TagList list) = 0;
  virtual void AddListItem(TagList list, std::string_view text) = 0;
  // Replaces the whole list by `items`, sorted as AddListItem would place
  // them one by one, in one go: a harvest or setup may hold 100,000 names.
  virtual void SetListItems(TagList list, std::vector<std::string> items) = 0;
  virtual void DeleteListItem(TagList list, std::size_t index) = 0;
  virtual std::optional<std::size_t> ListCurrentIndex(TagList list) const = 0;
  // Arms a drag of the list just pressed on: it becomes active once the
  // mouse has moved the platform's drag distance with the button held.
  virtual void BeginListDrag(TagList list) = 0;
  // The order AddListItem and SetListItems keep from now on; the entries
  // already there keep their places until set again.
  virtual void SetListOrder(EntryOrder order) = 0;
  std::size_t ListCount(TagList list) const { return ListItems(list).size(); }

  virtual bool NbspChecked() const = 0;
  virtual void SetSelectedTagText(std::string_view text) = 0;  // Edit1
  virtual std::string SelectedTagText() const = 0;
  // The "Keep attributes:" field of the current Empty-list tag: its text, or
  // nullopt when no such tag is current and the field has nothing to edit.
  virtual void ShowKeepAttributes(std::optional<std::string_view> text) = 0;
  virtual std::string KeepAttributesText() const = 0;

  // Status bar and progress. ShowProgress(n) sets panel 0 to
  // "Processing Line : " + n; passes call it after every line, so an
  // implementation may defer the drawing to its next event processing.
  virtual void SetStatusText(int panel, std::string_view text) = 0;
  virtual void ShowProgress(std::size_t linesDone) = 0;

  // Event loop.
  virtual void ProcessEvents() = 0;
  virtual void Pause(int milliseconds) = 0;
  // Closes the window as agreed: the logic has asked FormCloseQuery first.
  // Only a close the toolkit starts itself (the close box) still asks it.
  virtual void CloseWindow() = 0;
  virtual void Terminate() = 0;  // ends the application at the loop's next turn

  // Caption, pages, buttons, menus, labels.
  virtual void SetCaption(std::string_view text) = 0;
  virtual void ShowPage(Page page) = 0;
  virtual void SetButtonDown(ToolButton button, bool down) = 0;
  virtual void SetMenuEnabled(MenuItem item, bool enabled) = 0;
  // Marks the Setup page while its lists hold changes not saved to a file.
  virtual void ShowSetupModified(bool modified) = 0;
  virtual void SetLabelText(Label label, std::string_view text) = 0;
  // How many of a batch's files are done; the default shows it nowhere.
  virtual void ShowBatchProgress(std::size_t /*done*/, std::size_t /*total*/) {}

  // Modal messages.
  virtual Answer Ask(std::string_view text, std::string_view caption, Buttons buttons, Icon icon) = 0;
  virtual void ShowError(std::string_view text) = 0;  // the top-level error display
  // A short error with its details to be shown on request (one line each
  // for many files). The default shows them below the text.
  virtual void ShowErrorDetails(std::string_view text, std::string_view details) {
    ShowError(std::string(text) + "\r\n" + std::string(details));
  }

  // The pages opened or saved lately, the latest first, as the window keeps
  // them between runs, and the File menu's list of them.
  virtual std::vector<std::string> RecentFiles() const = 0;
  virtual void SetRecentFiles(const std::vector<std::string>& files) = 0;

  // Help and the web link.
  virtual void HelpContents() = 0;
  virtual void HelpForceFile() = 0;
  virtual void HelpCommand(std::string_view macro) = 0;
  virtual void HelpContext(int context) = 0;
  virtual void OpenAddress(std::string_view address) = 0;

  // File dialogs: true when the user chose; `files` gets the chosen names in
  // order and the state's fileName the first of them.
  virtual bool RunOpenDialog(FileDialogState& state, std::vector<std::string>& files) = 0;
  virtual bool RunSaveDialog(FileDialogState& state, std::string& file) = 0;
};

}  // namespace ombrix
