#include "ui/form1.h"

#include <exception>

#include "common/text.h"
#include "common/version.h"
#include "setup/default_setup.h"
#include "ui/window_observer.h"

namespace ombrix {

TForm1::TForm1(Window& window, std::vector<std::string> arguments, std::string programFolder,
               EnvironmentReader environment)
    : window_(window),
      arguments_(std::move(arguments)),
      programFolder_(std::move(programFolder)),
      environment_(std::move(environment)),
      makerAddress_(kMakerAddress) {}

TForm1::TForm1(Window& window, std::vector<std::string> arguments)
    : TForm1(window, std::move(arguments), BuildTreeFolder(), ProcessEnvironment) {}

std::string ErrorMessageText(std::string_view text) {
  std::string out(text);
  if (!out.empty() && static_cast<unsigned char>(out.back()) > static_cast<unsigned char>('.')) out += '.';
  return out;
}

void TForm1::RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    window_.ShowError(ErrorMessageText(e.what()));
  } catch (...) {
    window_.ShowError(ErrorMessageText("An unexpected error occurred"));
  }
}

void TForm1::Guard(const std::function<void()>& handler) {
  RunGuarded(handler);
  // A close asked for during a pass is carried out once the pass is over,
  // and asks about unsaved work as any close does.
  if (closePending_ && !Busy()) {
    closePending_ = false;
    RunGuarded([this] { Button2Click(); });
  }
}

void TForm1::Command(const std::function<void()>& handler) {
  // A pass reads the document and the lists in its yields; a second command
  // there would change them under it.
  if (Busy()) return;
  Guard(handler);
}

void TForm1::Click(MenuId item) {
  void (TForm1::*handler)() = nullptr;
  switch (item) {
    case MenuId::New1:
      handler = &TForm1::New1Click;
      break;
    case MenuId::OpenHTML1:
      handler = &TForm1::OpenHTML1Click;
      break;
    case MenuId::StripTags1:
      handler = &TForm1::StripTags1Click;
      break;
    case MenuId::SaveMemo:
      handler = &TForm1::SaveMemoClick;
      break;
    case MenuId::Revert1:
      handler = &TForm1::Revert1Click;
      break;
    case MenuId::TagsFromHTMLFile:
      handler = &TForm1::TagsFromHTMLFileClick;
      break;
    case MenuId::Load1:
      handler = &TForm1::Load1Click;
      break;
    case MenuId::Save1:
      handler = &TForm1::Save1Click;
      break;
    case MenuId::SaveAsDefault1:
      handler = &TForm1::SaveAsDefault1Click;
      break;
    case MenuId::Clear1:
      handler = &TForm1::Clear1Click;
      break;
    case MenuId::Close1:
      handler = &TForm1::Button2Click;
      break;
    case MenuId::HTML1:
      handler = &TForm1::HTML1Click;
      break;
    case MenuId::Setup1:
      handler = &TForm1::Setup1Click;
      break;
    case MenuId::About1:
      handler = &TForm1::About1Click;
      break;
    case MenuId::Contents1:
      handler = &TForm1::Contents1Click;
      break;
    case MenuId::Index1:
      handler = &TForm1::Index1Click;
      break;
    default:
      return;  // top menus and separators run nothing when clicked
  }
  const auto run = [this, handler] { (this->*handler)(); };
  // The menu table says which commands a pass or batch refuses.
  if (RefusedWhileBusy(item)) return Command(run);
  Guard(run);
}

TagSetup TForm1::ListSetup() const {
  TagSetup setup{window_.ListItems(TagList::Keep), window_.ListItems(TagList::Remove),
                 window_.ListItems(TagList::Empty), window_.NbspChecked()};
  setup.drop = window_.ListItems(TagList::Drop);
  // Lists shown by count go to the passes and the setup files by name, as
  // they always do.
  if (sortOrder_ != SortOrder::Name)
    for (auto* list : {&setup.keep, &setup.remove, &setup.empty, &setup.drop}) SortAsList(*list);
  // Only the tags the setup empties keep attributes; the others' names wait
  // in the window for their tag's return to the Empty list.
  for (const auto& [tag, names] : keepAttributes_)
    for (const auto& entry : setup.empty)
      if (SameText(entry, tag)) {
        setup.keepAttributes.emplace(tag, names);
        break;
      }
  return setup;
}

void TForm1::ShowSetup(const TagSetup& setup) {
  const std::pair<TagList, const std::vector<std::string>*> lists[] = {{TagList::Keep, &setup.keep},
                                                                       {TagList::Remove, &setup.remove},
                                                                       {TagList::Empty, &setup.empty},
                                                                       {TagList::Drop, &setup.drop}};
  for (const auto& [list, items] : lists) window_.SetListItems(list, *items);
  keepAttributes_ = setup.keepAttributes;
  ShowKeepAttributesOf(std::nullopt);
}

void TForm1::RunPass(TagSetup* liveSetup, const std::function<void(PassObserver&)>& pass) {
  WindowObserver observer(window_, FRunning, liveSetup);
  FRunning = true;
  try {
    pass(observer);
  } catch (...) {
    FRunning = false;
    throw;
  }
  FRunning = false;
}

ConversionOutcome TForm1::RunConversion(InPlaceConversion& conversion) {
  TagSetup setup = ListSetup();
  ConversionOutcome outcome = ConversionOutcome::Stopped;
  // Each file keeps its own line break (LF for a file without one).
  RunPass(&setup, [&](PassObserver& observer) { outcome = conversion.Run(setup, observer, std::string_view{}); });
  FTagSet.Clear();
  for (const auto& name : setup.remove) FTagSet.Add(name);
  return outcome;
}

bool TForm1::FormCloseQuery() {
  if (Busy()) {
    FRunning = false;
    closePending_ = true;
    return false;
  }
  // The session's end asked already, about this very text and these lists.
  if (endAgreed_) return true;
  return CanDropDocument() && CanDropSetup();
}

bool TForm1::SessionEndQuery() {
  endAgreed_ = false;
  // A pass under way is stopped and the window closes after it, asking
  // then; this end of the session waits for that.
  endAgreed_ = FormCloseQuery();
  return endAgreed_;
}

}  // namespace ombrix
