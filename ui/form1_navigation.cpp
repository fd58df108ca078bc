#include "ui/form1.h"
#include "ui/program_info.h"

namespace ombrix {

namespace {
constexpr std::string_view kStopText = "You want to stop reading the file?";
constexpr std::string_view kStopCaption = "Stop Reading File";
constexpr std::string_view kConnectCaption = "Internet connection";
}  // namespace

void TForm1::HTML1Click() {
  window_.ShowPage(Page::View);
  window_.SetButtonDown(ToolButton::ViewHtml, true);
  window_.SetButtonDown(ToolButton::SetupTags, false);
}

void TForm1::Setup1Click() {
  window_.ShowPage(Page::Setup);
  window_.SetButtonDown(ToolButton::ViewHtml, false);
  window_.SetButtonDown(ToolButton::SetupTags, true);
}

void TForm1::About1Click() {
  window_.ShowPage(Page::About);
  window_.SetButtonDown(ToolButton::ViewHtml, false);
  window_.SetButtonDown(ToolButton::SetupTags, false);
}

void TForm1::HTMLTags1Click(MenuId sender) {
  if (sender == MenuId::SetupMenu) Setup1Click();
  if (sender == MenuId::FileMenu) HTML1Click();
  // Any entry in any list makes a setup worth saving or stripping by; one
  // with only an Empty or a Drop list strips as well as any.
  bool haveTags = false;
  for (const TagList list : kTagLists) haveTags = haveTags || window_.ListCount(list) > 0;
  window_.SetMenuEnabled(MenuItem::Save, haveTags);
  window_.SetMenuEnabled(MenuItem::SaveAsDefault, haveTags);
  window_.SetMenuEnabled(MenuItem::StripTags, haveTags);
}

void TForm1::FormKeyDown(int key) {
  if (key == kKeyEscape && FRunning) {
    // The pass waits inside its yield until this is answered.
    if (window_.Ask(kStopText, kStopCaption, Buttons::YesNo, Icon::Question) == Answer::Yes) FRunning = false;
  }
  if (key == kKeyF1) window_.HelpContext(kWindowHelpContext);
}

void TForm1::MenuHelp(MenuId item) {
  const int context = HelpContextOf(item);
  window_.HelpContext(context != 0 ? context : kWindowHelpContext);
}

void TForm1::Contents1Click() { window_.HelpContents(); }

void TForm1::Index1Click() {
  window_.HelpForceFile();
  window_.HelpCommand("SEARCH()");
}

void TForm1::Label7Click() {
  if (makerAddress_.empty()) return;  // a build without a web page shows no link
  const std::string question = "Do you want to connect with " + makerAddress_ + " ?";
  if (window_.Ask(question, kConnectCaption, Buttons::OkCancel, Icon::Question) == Answer::Ok)
    window_.OpenAddress(ProgramPageAddress(makerAddress_));
}

}  // namespace ombrix
