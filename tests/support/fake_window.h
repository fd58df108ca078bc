/*
 * Stands in for the real window in tests: each override stores its argument in a public field or
 * appends it to a log, and the overrides that return something read those fields back. Tests
 * script behaviour ahead of time through the answer and dialog-result queues, each used from the
 * front, and through onEvents, which runs whenever the logic yields with ProcessEvents. The tag
 * lists are reached through List and Index, so each TagList value must be 0 to 3. ClearList,
 * AddListItem, SetListItems and DeleteListItem keep those lists sorted and their current entries
 * in step.
 */
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_environment.h"
#include "ui/window.h"

namespace ombrix::test {

// A window that holds the document, the four tag lists, the "&nbsp;"
// option and the "Keep attributes:" field, records what the logic asked of it and answers questions and
// dialogs from scripts, so the window's commands run without a display.
class FakeWindow : public Window {
 public:
  std::vector<std::string> document;
  std::string documentEncoding;  // as last chosen for it
  std::array<std::vector<std::string>, 4> lists;
  // Emptied by ClearList and SetListItems, and shifted by AddListItem and DeleteListItem.
  std::array<std::optional<std::size_t>, 4> current;  // each list's current entry
  bool nbsp = false;
  std::string selectedTag;
  std::optional<std::string> keepAttributes;  // the field's text; nullopt: off

  struct Question {
    std::string text, caption;
    Buttons buttons;
    Icon icon;
  };
  struct DialogResult {  // one scripted answer of a file dialog
    bool chosen = false;
    std::vector<std::string> files;
  };

  // Recorded calls.
  int yields = 0;
  int pauses = 0;
  // SetEditorEnabled appends rather than overwrites, so a test can check the whole sequence of
  // states.
  std::vector<bool> editorEnabled{true};  // every state set, the first is the start
  bool editorVisible = true;
  // Starts with the panel texts a fresh window shows; ShowProgress rewrites panel 0.
  std::map<int, std::string> status{{0, "Processing Line : "}, {1, "Total Lines :"}, {2, "FileName : "}};
  std::vector<std::string> progressTexts;  // every panel-0 progress text, in order
  Page page = Page::About;
  std::map<ToolButton, bool> buttonDown{{ToolButton::ViewHtml, false}, {ToolButton::SetupTags, false}};
  std::map<MenuItem, bool> menuEnabled{
      {MenuItem::Save, true}, {MenuItem::SaveAsDefault, true}, {MenuItem::StripTags, true}, {MenuItem::Revert, false}};
  std::map<Label, std::string> labels{{Label::FileCount, "Files to Convert."},
                                      {Label::FileName, "Working on : "},
                                      {Label::Outcome, ""},
                                      {Label::Problems, ""}};
  std::string caption = " Ombrix";
  std::vector<Question> questions;
  std::vector<std::string> errors;
  std::vector<std::string> errorDetails;                // of ShowErrorDetails, beside its text in errors
  std::pair<std::size_t, std::size_t> batchProgress{};  // done, total
  std::vector<std::string> helpCalls;                   // "contents", "forcefile", "command:X", "context:N"
  std::vector<std::string> openedAddresses;
  bool closed = false;
  bool setupModifiedShown = false;
  // Starts empty, so any non-empty document differs from it until MarkDocumentSaved copies the
  // text.
  std::vector<std::string> savedDocument;  // the text as last marked saved
  // The text before the last strip while the editor's undo can bring it back.
  std::optional<std::vector<std::string>> beforeStrip;
  std::vector<std::string> recentFiles;  // as the settings hold them
  EntryOrder listOrder;                  // empty: by name
  bool terminated = false;
  std::vector<FileDialogState> openDialogsShown, saveDialogsShown;
  std::vector<TagList> dragsArmed;

  // Scripts.
  std::deque<Answer> answers;                 // answers to Ask, in order
  // Lets a test act in the middle of a pass at each yield, for example to queue an answer or
  // change the document.
  std::function<void(FakeWindow&)> onEvents;  // runs inside each ProcessEvents
  std::deque<DialogResult> openDialogResults, saveDialogResults;

  void SetEditorEnabled(bool enabled) override { editorEnabled.push_back(enabled); }
  void SetEditorVisible(bool visible) override { editorVisible = visible; }
  std::size_t DocumentLineCount() const override { return document.size(); }
  // at() throws std::out_of_range for an index past the end.
  std::string DocumentLine(std::size_t index) const override { return document.at(index); }
  void ReplaceDocumentLines(std::vector<std::string> lines) override {
    document = std::move(lines);
    beforeStrip.reset();
  }
  void ShowStrippedLines(std::vector<std::string> lines) override {
    // The current text moves into beforeStrip before the stripped lines replace it, so UndoStrip
    // can restore it.
    beforeStrip = std::move(document);
    document = std::move(lines);
  }
  // The editor's undo right after a strip, as the user's Ctrl+Z gives it.
  void UndoStrip() {
    // Needs a strip that can still be undone: with beforeStrip empty, value() throws
    // std::bad_optional_access.
    document = std::move(beforeStrip.value());
    beforeStrip.reset();
  }
  // Unlike ReplaceDocumentLines, this leaves beforeStrip as it was.
  void ReplaceDocumentLinesIn(std::vector<std::string> lines, std::string_view encoding) override {
    document = std::move(lines);
    documentEncoding = encoding;
  }
  void MarkDocumentSaved() override { savedDocument = document; }
  bool DocumentDiffersFromSaved() const override { return document != savedDocument; }

  std::vector<std::string> ListItems(TagList list) const override { return List(list); }
  void ClearList(TagList list) override;
  void AddListItem(TagList list, std::string_view text) override;
  void SetListItems(TagList list, std::vector<std::string> items) override;
  void DeleteListItem(TagList list, std::size_t index) override;
  std::optional<std::size_t> ListCurrentIndex(TagList list) const override { return current[Index(list)]; }

  bool NbspChecked() const override { return nbsp; }
  void SetSelectedTagText(std::string_view text) override { selectedTag = text; }
  std::string SelectedTagText() const override { return selectedTag; }
  void ShowKeepAttributes(std::optional<std::string_view> text) override {
    // No text turns the field off and is stored as nullopt; KeepAttributesText then reads it as an
    // empty string.
    keepAttributes = text ? std::optional<std::string>(*text) : std::nullopt;
  }
  std::string KeepAttributesText() const override { return keepAttributes.value_or(""); }

  void SetStatusText(int panel, std::string_view text) override { status[panel] = std::string(text); }
  void ShowProgress(std::size_t linesDone) override {
    // Overwrites panel 0 and logs it: 42 lines done gives "Processing Line : 42".
    status[0] = "Processing Line : " + std::to_string(linesDone);
    progressTexts.push_back(status[0]);
  }
  void ProcessEvents() override {
    ++yields;
    if (onEvents) onEvents(*this);
  }
  // Ignores the length it is given and only counts the call.
  void Pause(int) override { ++pauses; }
  void BeginListDrag(TagList list) override { dragsArmed.push_back(list); }
  void SetListOrder(EntryOrder order) override { listOrder = std::move(order); }
  std::vector<std::string> RecentFiles() const override { return recentFiles; }
  void SetRecentFiles(const std::vector<std::string>& files) override { recentFiles = files; }
  void CloseWindow() override { closed = true; }
  void Terminate() override { terminated = true; }
  void SetCaption(std::string_view text) override { caption = text; }
  void ShowPage(Page p) override { page = p; }
  void SetButtonDown(ToolButton button, bool down) override { buttonDown[button] = down; }
  void SetMenuEnabled(MenuItem item, bool enabled) override { menuEnabled[item] = enabled; }
  void ShowSetupModified(bool modified) override { setupModifiedShown = modified; }
  void SetLabelText(Label label, std::string_view text) override { labels[label] = std::string(text); }
  Answer Ask(std::string_view text, std::string_view caption, Buttons buttons, Icon icon) override {
    questions.push_back({std::string(text), std::string(caption), buttons, icon});
    // With no scripted answer left, YesNo gets No, Ok gets Ok and every other button set gets
    // Cancel; the question is recorded either way.
    if (answers.empty())
      return buttons == Buttons::YesNo ? Answer::No : buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  // This call also adds its text to errors, so errorDetails lines up with errors only when
  // ShowError is not called as well.
  void ShowErrorDetails(std::string_view text, std::string_view details) override {
    errors.emplace_back(text);
    errorDetails.emplace_back(details);
  }
  void ShowBatchProgress(std::size_t done, std::size_t total) override { batchProgress = {done, total}; }
  void HelpContents() override { helpCalls.push_back("contents"); }
  void HelpForceFile() override { helpCalls.push_back("forcefile"); }
  void HelpCommand(std::string_view macro) override { helpCalls.push_back("command:" + std::string(macro)); }
  void HelpContext(int context) override { helpCalls.push_back("context:" + std::to_string(context)); }
  void OpenAddress(std::string_view address) override { openedAddresses.emplace_back(address); }
  bool RunOpenDialog(FileDialogState& state, std::vector<std::string>& files) override {
    return RunDialog(state, files, openDialogsShown, openDialogResults);
  }
  bool RunSaveDialog(FileDialogState& state, std::string& file) override {
    std::vector<std::string> files;
    const bool chosen = RunDialog(state, files, saveDialogsShown, saveDialogResults);
    // A save dialog hands back only the first scripted file.
    if (chosen) file = files.front();
    return chosen;
  }

  // Writes through this reference bypass the sorting and leave current untouched.
  std::vector<std::string>& Items(TagList list) { return List(list); }

 protected:
  static std::size_t Index(TagList list) { return static_cast<std::size_t>(list); }
  std::vector<std::string>& List(TagList list) { return lists[Index(list)]; }
  const std::vector<std::string>& List(TagList list) const { return lists[Index(list)]; }

 private:
  // Logs the state the dialog opened with, then answers from the front of results. No script left,
  // a result not chosen, or a result with no files each count as a cancel and leave state and
  // files alone. On success the first file becomes state.fileName, so the state passed to the next
  // dialog carries it.
  static bool RunDialog(FileDialogState& state, std::vector<std::string>& files, std::vector<FileDialogState>& shown,
                        std::deque<DialogResult>& results) {
    shown.push_back(state);
    if (results.empty()) return false;
    DialogResult r = results.front();
    results.pop_front();
    if (!r.chosen || r.files.empty()) return false;
    files = r.files;
    state.fileName = files.front();
    return true;
  }
};

}  // namespace ombrix::test
