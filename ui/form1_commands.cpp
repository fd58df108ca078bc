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
#include "ui/program_info.h"

namespace ombrix {

namespace {
constexpr std::string_view kHtmlOpenFilter = "HTML Files|*.html;*.htm";
constexpr std::string_view kTagOpenFilter = "Saved TAG Files|*.tag";
constexpr std::string_view kHtmlSaveFilter = "Tag HTML File (*.html)|*.html|All files (*.*)|*.*";
constexpr std::string_view kTagSaveFilter = "Tag Save File (*.tag)|*.tag|All files (*.*)|*.*";
constexpr std::string_view kRevertText = "Discard the changes to %s and load it again from disk?";
constexpr std::string_view kRecentGoneText = "%s no longer exists; it is taken off the recent files";

// The break that ends the first line of a file that was just read whole;
// CR LF, the window's own, for a file without any.
std::string FirstLineBreak(const std::string& file) {
  InputFile in(file);
  LineReader reader(in.Source());
  std::string_view line;
  reader.Next(line);
  return reader.FirstBreak().empty() ? "\r\n" : std::string(reader.FirstBreak());
}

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
  if (!CanDropDocument()) return;
  ShowDocument({}, "", false);
  ShowDocumentPanels();
}

void TForm1::ShowDocumentPanels() {
  // What an earlier pass or file left there says nothing of this document.
  window_.SetStatusText(0, "Processing Line : ");
  window_.SetStatusText(1, "Total Lines : " + std::to_string(window_.DocumentLineCount()));
  window_.SetStatusText(2, "FileName :" + (documentFile_.empty() ? std::string(" ") : ExtractFileName(documentFile_)));
}

void TForm1::OpenHTML1Click() {
  // One file replaces the document, several empty it: either way it goes.
  if (!CanDropDocument()) return;
  SetUp(OpenDialog1, kHtmlOpenFilter, ".html");
  if (!FCurrentFile.empty()) OpenDialog1.fileName = FCurrentFile;
  std::vector<std::string> files;
  if (!window_.RunOpenDialog(OpenDialog1, files)) return;
  if (files.size() > 1) return ConvertBatch(files);

  OpenDocument(files.front());
}

void TForm1::OpenDocument(const std::string& file) {
  FCurrentFile = file;
  if (FTagSourceFile.empty()) FTagSourceFile = BareName(file);
  ShowDocument(ReadFileLines(file), file, false);
  documentBreak_ = FirstLineBreak(file);
  ShowDocumentPanels();
  RememberRecentFile(file);
  // Whatever page was on show, the user sees what was opened.
  HTML1Click();
}

void TForm1::Revert1Click() {
  if (documentFile_.empty()) return;
  const std::string file = documentFile_;
  if (documentModified_ && window_.Ask(Format(kRevertText, ExtractFileName(file)), kProgramTitle, Buttons::YesNo,
                                       Icon::Question) != Answer::Yes)
    return;
  OpenDocument(file);
}

void TForm1::RememberRecentFile(const std::string& file) {
  std::vector<std::string> files = window_.RecentFiles();
  std::erase(files, file);
  files.insert(files.begin(), file);
  if (files.size() > kRecentFileCount) files.resize(kRecentFileCount);
  window_.SetRecentFiles(files);
}

void TForm1::OpenRecentFile(const std::string& file) {
  if (!FileExists(file)) {
    std::vector<std::string> files = window_.RecentFiles();
    std::erase(files, file);
    window_.SetRecentFiles(files);
    throw Error(Format(kRecentGoneText, file));
  }
  if (CanDropDocument()) OpenDocument(file);
}

void TForm1::StripTags1Click() {
  HTMLTags1Click(MenuId::FileMenu);
  BusyScope busy(*this);
  StripDocument();
}

void TForm1::SaveMemoClick() { SaveDocumentAs(); }

bool TForm1::SaveDocumentAs() {
  SetUp(SaveDialog1, kHtmlSaveFilter, "html");
  // The dialog is shared with "&Save": the document's own file is offered,
  // the last one it was saved to first, and never under a setup's name.
  std::string proposal = !documentFile_.empty() ? documentFile_ : FCurrentFile;
  if (!proposal.empty() && !FilterNamesExtension(kHtmlOpenFilter, ExtractFileExt(proposal)))
    proposal = ChangeFileExt(proposal, ".html");
  SaveDialog1.fileName = proposal;
  std::string file;
  if (!window_.RunSaveDialog(SaveDialog1, file)) return false;
  // The document keeps the line break it came with.
  AtomicFileWriter out(file);
  const LineSource lines = DocumentLines();
  for (std::string_view line; lines(line);) out.WriteLine(line, documentBreak_);
  out.Commit();
  documentFile_ = file;
  SetDocumentModified(false);
  RememberRecentFile(file);
  window_.SetStatusText(2, "FileName :" + ExtractFileName(file));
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
  const std::string& file = files.front();
  const auto setup = ombrix::LoadTagSetup(file);
  // A page or any other file without the setup's sections reads as empty
  // lists: say so, rather than empty the lists without a word.
  if (!setup || (setup->keep.empty() && setup->remove.empty() && setup->empty.empty() && setup->drop.empty()))
    throw Error(file + " holds no tag setup; the lists are left as they were");
  ClearLists();
  ShowSetup(*setup);
  setupFile_ = file;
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
  harvestedCounts_.clear();
  ShowKeepAttributesOf(std::nullopt);
  SetSetupModified(false);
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
  // A strip that changed nothing leaves the document, and its undo, alone.
  if (changed) {
    document.reserve(document.size() + (count - read));
    for (std::size_t i = read; i < count; ++i) document.push_back(window_.DocumentLine(i));
    // The text before the strip stays with the editor for one undo.
    window_.ShowStrippedLines(std::move(document));
    SetDocumentModified(true);
  }
  if (read < count) window_.SetStatusText(0, "Stopped after Line : " + std::to_string(read));
}

namespace {
// Passes a harvest's reports on and keeps the last line it reached.
class LineCounter final : public PassObserver {
 public:
  explicit LineCounter(PassObserver& next) : next_(next) {}
  void LineDone(std::size_t linesDone) override {
    lines_ = linesDone;
    next_.LineDone(linesDone);
  }
  void YieldPoint() override { next_.YieldPoint(); }
  bool StopRequested() override { return next_.StopRequested(); }
  void StatusText(std::string_view) override {}  // the file's line count is not the document's
  std::size_t Lines() const noexcept { return lines_; }

 private:
  PassObserver& next_;
  std::size_t lines_ = 0;
};
}  // namespace

void TForm1::CollectTags(const std::string& fileName) {
  const TagSetup lists = ListSetup();
  bool stopped = false;
  std::size_t linesRead = 0;
  RunPass(nullptr, [&](PassObserver& observer) {
    const FileText file(fileName);
    AttributeCounts counts;
    TagCounts names;
    LineCounter counter(observer);
    const std::vector<std::string> found = ombrix::CollectTags(file, lists, counter, &names, &counts);
    // Before the list shows the names: an order by count needs them.
    harvestedCounts_ = std::move(names);
    FTagSet.Clear();
    for (const auto& name : found) FTagSet.Add(name);
    stopped = counter.StopRequested();
    linesRead = counter.Lines();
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
    window_.SetListItems(TagList::Keep, FTagSet.Names());
  });
  // A stopped harvest found only some of the names: those of the lines
  // counted and of the one in hand when the stop came.
  if (stopped) window_.SetStatusText(0, "Stopped after Line : " + std::to_string(linesRead + 1));
  if (window_.ListCount(TagList::Keep) > 0) SetSetupModified(true);
}

void TForm1::LoadTagSetup(const std::string& fileName) {
  if (const auto setup = ombrix::LoadTagSetup(fileName)) ShowSetup(*setup);
}

void TForm1::SaveTagSetup(const std::string& fileName) {
  ombrix::SaveTagSetup(ListSetup(), fileName);
  SetSetupModified(false);
}

}  // namespace ombrix
