#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/headless_window.h"

namespace ombrix::test {

// A window that records what the logic asked of it and answers questions and
// dialogs from scripts, so passes and commands run without a display.
class FakeWindow : public HeadlessWindow {
 public:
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
  std::vector<bool> editorEnabled{true};  // every state set, the first is the start
  bool editorVisible = true;
  std::map<int, std::string> status{{0, "Processing Line : "}, {1, "Total Lines :"}, {2, "FileName : "}};
  std::vector<std::string> progressTexts;  // every panel-0 progress text, in order
  Page page = Page::About;
  std::map<ToolButton, bool> buttonDown{{ToolButton::ViewHtml, false}, {ToolButton::SetupTags, false}};
  std::map<MenuItem, bool> menuEnabled{{MenuItem::Save, true}, {MenuItem::StripTags, true}};
  std::map<Label, std::string> labels{{Label::FileCount, "Files to Convert."}, {Label::FileName, "Working on : "}};
  std::vector<Question> questions;
  std::vector<std::string> errors;
  std::vector<std::string> helpCalls;  // "contents", "forcefile", "command:X", "context:N"
  std::vector<std::string> openedAddresses;
  bool closed = false;
  bool terminated = false;
  std::vector<FileDialogState> openDialogsShown, saveDialogsShown;
  std::vector<TagList> dragsArmed;

  // Scripts.
  std::deque<Answer> answers;                 // answers to Ask, in order
  std::function<void(FakeWindow&)> onEvents;  // runs inside each ProcessEvents
  std::deque<DialogResult> openDialogResults, saveDialogResults;

  void SetEditorEnabled(bool enabled) override { editorEnabled.push_back(enabled); }
  void SetEditorVisible(bool visible) override { editorVisible = visible; }
  void SetStatusText(int panel, std::string_view text) override { status[panel] = std::string(text); }
  void ShowProgress(std::size_t linesDone) override {
    status[0] = "Processing Line : " + std::to_string(linesDone);
    progressTexts.push_back(status[0]);
  }
  void ProcessEvents() override {
    ++yields;
    if (onEvents) onEvents(*this);
  }
  void Pause(int) override { ++pauses; }
  void BeginListDrag(TagList list) override { dragsArmed.push_back(list); }
  void CloseWindow() override { closed = true; }
  void Terminate() override { terminated = true; }
  void ShowPage(Page p) override { page = p; }
  void SetButtonDown(ToolButton button, bool down) override { buttonDown[button] = down; }
  void SetMenuEnabled(MenuItem item, bool enabled) override { menuEnabled[item] = enabled; }
  void SetLabelText(Label label, std::string_view text) override { labels[label] = std::string(text); }
  Answer Ask(std::string_view text, std::string_view caption, Buttons buttons, Icon icon) override {
    questions.push_back({std::string(text), std::string(caption), buttons, icon});
    if (answers.empty()) return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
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
    if (chosen) file = files.front();
    return chosen;
  }

  std::vector<std::string>& Items(TagList list) { return List(list); }

 private:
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
