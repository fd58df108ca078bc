#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/document_lines.h"
#include "common/pass_observer.h"
#include "common/tag_lists.h"
#include "common/tag_set.h"
#include "conversion/in_place.h"
#include "harvest/collect_tags.h"
#include "setup/setup_search.h"
#include "ui/main_menu.h"
#include "ui/window.h"

namespace ombrix {

// Virtual key codes FormKeyDown acts on; the toolkit layer maps its keys to them.
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyF1 = 112;

// How many pages the File menu offers again.
inline constexpr std::size_t kRecentFileCount = 8;

// The order the tag lists show their entries in: by name as the setup files
// keep them, or the names the last harvest met most often first.
enum class SortOrder { Name, Count };

// The help topic of the window as a whole, shown by F1 outside the menus.
inline constexpr int kWindowHelpContext = 100;

// The main window's state and its event handlers, free of any toolkit: the
// handlers work only through `Window`, so every rule runs under a fake window
// in tests and under Qt on the desktop. The toolkit layer forwards each
// event here through Guard, Command or Click. The passes, setups and
// conversions are the core's; the window hands them its lists as a TagSetup
// and shows their progress through a WindowObserver.
class TForm1 {
 public:
  // `arguments`: the command line without the program name. The default tag
  // setup is looked for in `programFolder` and then in the configuration
  // folders that `environment` names (FindDefaultSetupFile).
  TForm1(Window& window, std::vector<std::string> arguments, std::string programFolder, EnvironmentReader environment);
  // The running program's folder and the process environment.
  TForm1(Window& window, std::vector<std::string> arguments);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Start-up and end.
  void FormCreate();
  void FormShow();
  void FormDestroy();
  // Asked before the window closes, by the close box or by "E&xit": false
  // keeps it open. While a pass or batch runs the close waits: the pass is
  // told to stop and the window closes when it returns. Otherwise unsaved
  // changes to the document or the lists are offered for saving first.
  bool FormCloseQuery();
  // Asked when the desktop session ends (logout, shutdown): as FormCloseQuery,
  // and a yes holds for the close that follows, which then asks nothing
  // again unless the document or the lists changed since. False cancels
  // the session's end.
  bool SessionEndQuery();

  // Navigation, menus opening, keys, help and the web link.
  void HTML1Click();
  void Setup1Click();
  void About1Click();
  void HTMLTags1Click(MenuId sender);
  void FormKeyDown(int key);
  void MenuHelp(MenuId item);  // F1 on a highlighted menu item
  void Contents1Click();
  void Index1Click();
  void Label7Click();

  // Document and setup commands.
  void New1Click();
  void OpenHTML1Click();
  // Files dropped on the window: one page opens as Open would open it;
  // several, or a folder (its pages and those under it), are converted in
  // place as a batch once the user agrees.
  void FilesDropped(const std::vector<std::string>& files);
  void StripTags1Click();
  void SaveMemoClick();
  // File -> Revert: the document again as its file on disk holds it, after
  // a question when it holds unsaved changes.
  void Revert1Click();
  // One of the File menu's recent pages, opened as Open would open it; a
  // file that is gone is taken off the list with a message.
  void OpenRecentFile(const std::string& file);
  void Button2Click();
  void TagsFromHTMLFileClick();
  void Load1Click();
  void Save1Click();
  void SaveAsDefault1Click();
  void Clear1Click();
  // View -> Encoding: the document again, shown in `encoding`.
  void Encoding1Click(std::string_view encoding);
  // The document's lines changed (opened, stripped, emptied, edited).
  void Memo1Change();
  // The user changed the document's text by hand.
  void Memo1Edited();

  // Tag list editing; the four lists share these handlers. A drag or drop
  // source that is not one of the lists is nullopt, and so is a drop target.
  void ListBox1MouseDown(TagList sender, MouseButton button);
  bool ListBox1DragOver(TagList sender, std::optional<TagList> source);
  void ListBox1DragDrop(std::optional<TagList> target, std::optional<TagList> source);
  void ListBox1Click(TagList sender);
  // The user changed the "Keep attributes:" field: its names, split at
  // spaces, become the attributes the current Empty-list tag keeps.
  void KeepAttributesEdited();

  // What the last "&From HTML File" found on a tag's elements, for a tip on
  // its name: "href 1200, title 30", the most frequent first; empty when
  // the harvest met no attribute on it.
  std::string AttributeSummary(std::string_view tag) const;
  // How often the last "&From HTML File" met a name; nullopt for a name it
  // did not meet, or once the lists were cleared or loaded since.
  std::optional<std::size_t> TagCount(std::string_view tag) const;
  // Shows every list in `order`, and keeps it for entries added later.
  void SortListsBy(SortOrder order);
  SortOrder ListSortOrder() const noexcept { return sortOrder_; }

  // The processing routines as the window runs them: each hands the core
  // the window's lists and shows the result in the window.
  void StripDocument();                            // the document by the Remove, Empty and Drop lists
  void CollectTags(const std::string& fileName);   // the file's tag names into the Keep list
  void LoadTagSetup(const std::string& fileName);  // a file that does not exist changes nothing
  void SaveTagSetup(const std::string& fileName);

  // Runs a handler under the top-level error display: any exception ends the
  // handler and is shown as a message, never passed on to the toolkit.
  void Guard(const std::function<void()>& handler);
  // As Guard, for commands that touch the document, the lists or the shared
  // fields: refused while a pass or batch yields to the window.
  void Command(const std::function<void()>& handler);
  // Runs the handler that a menu item or toolbar button is bound to.
  void Click(MenuId item);

  bool Busy() const noexcept { return busy_ > 0; }
  // True from a close asked for during a pass until the window closes; a
  // batch stops going on to its next file when it sees this.
  bool ClosePending() const noexcept { return closePending_; }
  // True once the command-line file was refused or its conversion failed or
  // was stopped; the program then ends with status 1.
  bool CommandLineFailed() const noexcept { return commandLineFailed_; }
  // Whether the document or the lists hold changes not saved to a file.
  bool DocumentModified() const noexcept { return documentModified_; }
  bool SetupModified() const noexcept { return setupModified_; }
  // The maker's web host the About page links to: the build's setting
  // unless changed here. Empty: there is no link, and Label7Click does nothing.
  const std::string& MakerAddress() const noexcept { return makerAddress_; }
  void SetMakerAddress(std::string address) { makerAddress_ = std::move(address); }

  // The window's fields, shared with the passes and the commands.
  bool FRunning = false;
  TagSet FTagSet;
  std::vector<std::string> FOutputLines;
  std::string FCurrentFile;
  std::string FTagSourceFile;
  bool FCommandLineMode = false;
  FileDialogState OpenDialog1{"All HTML Files|*.html;*.htm;*shtm;*shtml", "html", "", 1};
  FileDialogState SaveDialog1{"Tag Save File (*.tag)|*.tag|All files (*.*)|*.*", "tag", "", 1};

 private:
  // Marks a pass or batch under way for as long as it lives.
  class BusyScope {
   public:
    explicit BusyScope(TForm1& form) : form_(form) { ++form_.busy_; }
    ~BusyScope() { --form_.busy_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    TForm1& form_;
  };

  // Runs a handler under the error display, without the pending close.
  void RunGuarded(const std::function<void()>& handler);
  // The four lists, the attributes their Empty-list tags keep and the
  // "&nbsp;" option as they stand.
  TagSetup ListSetup() const;
  // Replaces the four lists and the kept attributes by those of `setup`.
  void ShowSetup(const TagSetup& setup);
  // Runs one pass with FRunning raised for its length; the stop question
  // lowers it during the pass's yields. `liveSetup`: see WindowObserver.
  void RunPass(TagSetup* liveSetup, const std::function<void(PassObserver&)>& pass);
  // The strip pass of an in-place conversion, by the lists as they stand.
  ConversionOutcome RunConversion(InPlaceConversion& conversion);
  // The branch of OpenHTML1Click for two or more files: each is converted
  // in place in turn, with its progress on the batch page.
  void ConvertBatch(const std::vector<std::string>& files);
  // The editor's lines one at a time: a copy of a big document would
  // double the memory a strip or a save needs.
  LineSource DocumentLines() const;
  // Empties the four lists, leaving nothing unsaved in them.
  void ClearLists();
  // Points the "Keep attributes:" field at an Empty-list tag, or at none.
  void ShowKeepAttributesOf(std::optional<std::string> tag);

  // Puts `lines` into the editor as the text of `file` (empty: none); the
  // document then counts as saved unless `modified`.
  void ShowDocument(std::vector<std::string> lines, std::string file, bool modified);
  // The status panels of a document just opened, emptied or made new.
  void ShowDocumentPanels();
  // Reads `file` into the editor as the document and shows the View page.
  void OpenDocument(const std::string& file);
  void SetDocumentModified(bool modified);
  // Puts `file` first in the File menu's recent pages.
  void RememberRecentFile(const std::string& file);
  void SetSetupModified(bool modified);
  void UpdateCaption();
  // Before the document or the lists are replaced or dropped: when they hold
  // unsaved changes, asks whether to save them. False when the user cancels,
  // at the question or in the save dialog.
  bool CanDropDocument();
  bool CanDropSetup();
  // The save dialogs of "&Save Memo" and "&Save"; false when cancelled.
  bool SaveDocumentAs();
  bool SaveSetupAs();

  Window& window_;
  std::vector<std::string> arguments_;
  std::string programFolder_;
  EnvironmentReader environment_;
  std::string makerAddress_;
  int busy_ = 0;
  bool closePending_ = false;
  bool commandLineFailed_ = false;
  bool documentModified_ = false;
  bool setupModified_ = false;
  bool endAgreed_ = false;  // SessionEndQuery said yes, and nothing changed since
  SortOrder sortOrder_ = SortOrder::Name;
  std::string documentFile_;            // the file the document was opened from or saved to
  std::string documentBreak_ = "\r\n";  // the line break the document is saved with: its file's first
  std::string setupFile_;               // the setup file last loaded or saved in this run
  // The attributes each tag keeps when emptied, by the tag's name as the
  // lists hold it. Kept while a tag visits another list, so a move back to
  // the Empty list finds them; a setup carries those of its Empty list.
  std::map<std::string, std::vector<std::string>> keepAttributes_;
  std::optional<std::string> keepAttributesTag_;  // the tag the field edits, if any
  // The last harvest's attribute counts: tag name in capitals to its
  // attributes, the most frequent first.
  std::map<std::string, std::vector<std::pair<std::string, std::size_t>>> harvestedAttributes_;
  // The last harvest's name counts, by the name as the harvest took it.
  TagCounts harvestedCounts_;
};

// The text the error display shows for an error's text: a full stop is
// appended when the last character sorts after ".".
std::string ErrorMessageText(std::string_view text);

}  // namespace ombrix
