#include <algorithm>
#include <utility>

#include "common/error.h"
#include "common/file_io.h"
#include "common/file_names.h"
#include "common/text.h"
#include "engine/strip_document.h"
#include "engine/strip_pass.h"
#include "harvest/collect_tags.h"
#include "setup/tag_setup.h"
#include "ui/file_filter.h"
#include "ui/form1.h"

namespace ombrix {

namespace {
constexpr std::string_view kHtmlOpenFilter = "HTML Files|*.html;*.htm";
constexpr std::string_view kTagOpenFilter = "Saved TAG Files|*.tag";
constexpr std::string_view kHtmlSaveFilter = "Tag HTML File (*.html)|*.html|All files (*.*)|*.*";
constexpr std::string_view kTagSaveFilter = "Tag Save File (*.tag)|*.tag|All files (*.*)|*.*";

// Every command sets the filter and default extension it needs; the file
// name and the picked filter entry stay as the dialog's last use left them.
void SetUp(FileDialogState& dialog, std::string_view filter, std::string_view defaultExt) {
  dialog.filter = filter;
  dialog.defaultExt = defaultExt;
}
}  // namespace

LineSource TForm1::DocumentLines() const {
  return [this, count = window_.DocumentLineCount(), index = std::size_t{0},
          line = std::string()](std::string_view& view) mutable {
    if (index >= count) return false;
    line = window_.DocumentLine(index++);
    view = line;
    return true;
  };
}

void TForm1::New1Click() {
  if (CanDropDocument()) ShowDocument({}, "", false);
}

void TForm1::OpenHTML1Click() {
  // One file replaces the document, several empty it: either way it goes.
  if (!CanDropDocument()) return;
  SetUp(OpenDialog1, kHtmlOpenFilter, ".html");
  if (!FCurrentFile.empty()) OpenDialog1.fileName = FCurrentFile;
  std::vector<std::string> files;
  if (!window_.RunOpenDialog(OpenDialog1, files)) return;
  if (files.size() > 1) return ConvertBatch(files);

  const std::string& file = files.front();
  FCurrentFile = file;
  if (FTagSourceFile.empty()) FTagSourceFile = BareName(file);
  ShowDocument(ReadFileLines(file), file, false);
  window_.SetStatusText(1, "Total Lines : " + std::to_string(window_.DocumentLineCount()));
  window_.SetStatusText(2, "FileName :" + ExtractFileName(file));
}

void TForm1::StripTags1Click() {
  HTMLTags1Click(MenuId::File1);
  BusyScope busy(*this);
  StripDocument();
}

void TForm1::SaveMemoClick() { SaveDocumentAs(); }

bool TForm1::SaveDocumentAs() {
  SetUp(SaveDialog1, kHtmlSaveFilter, "html");
  // The dialog is shared with "&Save": a setup file left in it is never
  // offered for the document.
  if (!FilterNamesExtension(kHtmlSaveFilter, ExtractFileExt(SaveDialog1.fileName))) SaveDialog1.fileName = FCurrentFile;
  std::string file;
  if (!window_.RunSaveDialog(SaveDialog1, file)) return false;
  WriteFileLines(file, DocumentLines());
  documentFile_ = file;
  SetDocumentModified(false);
  return true;
}

void TForm1::Button2Click() {
  // During a pass the close waits for the pass to stop; Guard closes then.
  if (FormCloseQuery()) window_.CloseWindow();
}

void TForm1::TagsFromHTMLFileClick() {
  if (!CanDropSetup()) return;
  SetUp(OpenDialog1, kHtmlOpenFilter, ".html");
  if (!FTagSourceFile.empty()) OpenDialog1.fileName = FTagSourceFile;
  std::vector<std::string> files;
  if (!window_.RunOpenDialog(OpenDialog1, files)) return;

  FTagSourceFile = files.front();
  if (FCurrentFile.empty()) FCurrentFile = BareName(FTagSourceFile);
  ClearLists();
  BusyScope busy(*this);
  CollectTags(FTagSourceFile);
}

void TForm1::Load1Click() {
  if (!CanDropSetup()) return;
  SetUp(OpenDialog1, kTagOpenFilter, ".tag");
  OpenDialog1.fileName = ChangeFileExt(OpenDialog1.fileName, ".tag");
  std::vector<std::string> files;
  if (!window_.RunOpenDialog(OpenDialog1, files)) return;
  ClearLists();
  LoadTagSetup(files.front());
  setupFile_ = files.front();
}

void TForm1::Save1Click() { SaveSetupAs(); }

bool TForm1::SaveSetupAs() {
  SetUp(SaveDialog1, kTagSaveFilter, "tag");
  // Never a page left in the shared dialog by "&Save Memo".
  if (!FilterNamesExtension(kTagSaveFilter, ExtractFileExt(SaveDialog1.fileName))) SaveDialog1.fileName = setupFile_;
  std::string file;
  if (!window_.RunSaveDialog(SaveDialog1, file)) return false;
  SaveTagSetup(file);
  setupFile_ = file;
  return true;
}

void TForm1::Memo1Change() { window_.SetStatusText(1, "Total Lines : " + std::to_string(window_.DocumentLineCount())); }

void TForm1::Clear1Click() {
  if (CanDropSetup()) ClearLists();
}

void TForm1::ClearLists() {
  for (const TagList list : kTagLists) window_.ClearList(list);
  keepAttributes_.clear();
  ShowKeepAttributesOf(std::nullopt);
  setupModified_ = false;
}

void TForm1::StripDocument() {
  // The user cannot change the lines while the pass reads them.
  window_.SetEditorEnabled(false);
  FOutputLines.clear();
  // The pass reads the lines from the editor one at a time: nothing can
  // change them while it runs.
  const std::size_t count = window_.DocumentLineCount();
  std::size_t read = 0;
  try {
    TagSetup setup = ListSetup();
    // The window keeps the last pass's Remove list.
    FTagSet.Clear();
    for (const auto& name : setup.remove) FTagSet.Add(name);
    RunPass(&setup,
            [&](PassObserver& observer) { FOutputLines = StripLines(DocumentLines(), setup, observer, &read); });
  } catch (const UnclosedElement& e) {
    // The pass would drop the rest of the page: nothing of it is shown.
    FOutputLines.clear();
    window_.SetEditorEnabled(true);
    throw Error(std::string(e.what()) + "; the document is left as it was");
  } catch (...) {
    window_.SetEditorEnabled(true);
    throw;
  }
  window_.SetEditorEnabled(true);
  bool changed = FOutputLines.size() != read;
  for (std::size_t i = 0; !changed && i < read; ++i) changed = FOutputLines[i] != window_.DocumentLine(i);
  // A stopped pass keeps the lines it did not reach as they were, after
  // its own output, so a stop never cuts the document. The output moves
  // into the editor: a second copy would stay held after "&New".
  std::vector<std::string> document = std::exchange(FOutputLines, {});
  document.reserve(document.size() + (count - read));
  for (std::size_t i = read; i < count; ++i) document.push_back(window_.DocumentLine(i));
  ShowDocument(std::move(document), documentFile_, documentModified_ || changed);
  if (read < count) window_.SetStatusText(0, "Stopped after Line : " + std::to_string(read));
}

void TForm1::CollectTags(const std::string& fileName) {
  const TagSetup lists = ListSetup();
  RunPass(nullptr, [&](PassObserver& observer) {
    const FileText file(fileName);
    AttributeCounts counts;
    const std::vector<std::string> names = ombrix::CollectTags(file, lists, observer, nullptr, &counts);
    FTagSet.Clear();
    for (const auto& name : names) FTagSet.Add(name);
    // By tag, the most frequent attribute first; the names are there before
    // the lists show them, so each gets its tip as it is added.
    harvestedAttributes_.clear();
    for (const auto& [key, count] : counts) {
      const std::size_t tab = key.find('\t');
      std::string tag = key.substr(0, tab);
      for (char& c : tag) c = AsciiUpper(c);
      harvestedAttributes_[tag].emplace_back(key.substr(tab + 1), count);
    }
    for (auto& [tag, names] : harvestedAttributes_)
      std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
      });
    window_.ClearList(TagList::Keep);
    for (const auto& name : names) window_.AddListItem(TagList::Keep, name);
  });
  if (window_.ListCount(TagList::Keep) > 0) setupModified_ = true;
}

void TForm1::LoadTagSetup(const std::string& fileName) {
  if (const auto setup = ombrix::LoadTagSetup(fileName)) ShowSetup(*setup);
}

void TForm1::SaveTagSetup(const std::string& fileName) {
  ombrix::SaveTagSetup(ListSetup(), fileName);
  setupModified_ = false;
}

}  // namespace ombrix
