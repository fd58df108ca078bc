/*
 * Tests TForm1's menu commands through a FakeWindow that is given dialog results in advance and
 * records errors, questions, status panels and list contents. The fixture writes three pages: one
 * with CR LF breaks, one with LF, and one named only ".html", whose bare name is empty. A command
 * with no queued result sees its dialog cancelled, and many tests use that to read the file name,
 * filter and default extension the dialog was shown with. The tests cover the two names the form
 * remembers, FCurrentFile and FTagSourceFile, byte-exact saves, harvests, setup loads, dropped
 * files and the strip pass's progress.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/error.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"
#include "ui/form1.h"

namespace ombrix {
namespace {

using namespace std::string_literals;
using test::FakeWindow;
using Names = std::vector<std::string>;

class CommandsTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    WriteBytes("index.html", "<HTML>\r\n<B>x</B>\r\n</HTML>\r\n");
    WriteBytes("site.htm", "<P>a</P>\n<I>b</I>\n");
    // Stripping the extension leaves nothing, which gives the cases where no bare name is seeded.
    WriteBytes(".html", "");
  }
  // Scripts the next open or save dialog to return these files.
  void Open(const Names& files) { window.openDialogResults.push_back({true, files}); }
  void Save(const std::string& file) { window.saveDialogResults.push_back({true, {file}}); }
  // The newest state an open dialog was shown with. back() needs at least one dialog shown.
  const FileDialogState& LastOpenShown() const { return window.openDialogsShown.back(); }

  FakeWindow window;
  TForm1 form{window, {}, "", test::FakeEnvironment()};
};

enum class Picked { OpenHtml, FromHtmlFile };

// Each case sets both names, runs one command on file, and then gives the names it expects.
struct RememberCase {
  const char* name;
  std::string current, tagSource;  // before
  Picked command;
  std::string file;
  std::string wantCurrent, wantTagSource;  // "*" stands for the chosen file's full name
};

class RememberedNames : public CommandsTest, public ::testing::WithParamInterface<RememberCase> {};

TEST_P(RememberedNames, FollowTheCommandThatChoseTheFile) {
  const RememberCase& c = GetParam();
  form.FCurrentFile = c.current;
  form.FTagSourceFile = c.tagSource;
  Open({Path(c.file)});
  form.Click(c.command == Picked::OpenHtml ? MenuId::OpenHTML1 : MenuId::TagsFromHTMLFile);
  // full turns the "*" marker into the chosen file's path. Other expected values are compared as
  // written.
  const auto full = [&](const std::string& want) { return want == "*" ? Path(c.file) : want; };
  EXPECT_EQ(form.FCurrentFile, full(c.wantCurrent));
  EXPECT_EQ(form.FTagSourceFile, full(c.wantTagSource));
}

// Opening a page sets FCurrentFile to its path and, if FTagSourceFile is empty, seeds it with the
// bare name. A harvest does the mirror image. ".html" has an empty bare name, so neither command
// seeds anything for it.
INSTANTIATE_TEST_SUITE_P(
    Commands, RememberedNames,
    ::testing::Values(
        RememberCase{"OpenSeedsTheTagSourceWithTheBareName", "", "", Picked::OpenHtml, "index.html", "*", "index"},
        RememberCase{"OpenKeepsATagSource", "old.html", "old.htm", Picked::OpenHtml, "index.html", "*", "old.htm"},
        RememberCase{"HarvestSeedsTheCurrentFileWithTheBareName", "", "", Picked::FromHtmlFile, "site.htm", "site",
                     "*"},
        RememberCase{"HarvestKeepsACurrentFile", "old.html", "old.htm", Picked::FromHtmlFile, "site.htm", "old.html",
                     "*"},
        RememberCase{"AnEmptyBareNameSeedsNothing", "", "", Picked::OpenHtml, ".html", "*", ""},
        RememberCase{"AnEmptyBareNameSeedsNothingEitherWay", "", "", Picked::FromHtmlFile, ".html", "", "*"}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening clears panel 0's old line figure and shows the line count and file name. It switches to
// the View page and leaves the file-count label as it is for a single file. The cancelled harvest
// then proposes "index", the bare name seeded into FTagSourceFile.
TEST_F(CommandsTest, OpeningOneFileFillsTheDocumentAndThePanelsAndSeedsTheHarvestsProposal) {
  window.SetStatusText(0, "Processing Line : 7");
  Open({Path("index.html")});
  form.Click(MenuId::OpenHTML1);
  EXPECT_EQ(window.document, (Names{"<HTML>", "<B>x</B>", "</HTML>"}));
  EXPECT_EQ(window.status[0], "Processing Line : ");  // the last pass's figure is gone
  EXPECT_EQ(window.status[1], "Total Lines : 3");
  EXPECT_EQ(window.status[2], "FileName :index.html");
  EXPECT_EQ(window.page, Page::View);  // from any page, the About page too
  EXPECT_TRUE(window.buttonDown[ToolButton::ViewHtml]);
  EXPECT_EQ(window.labels[Label::FileCount], "Files to Convert.");  // one file is no batch

  form.Click(MenuId::TagsFromHTMLFile);  // cancelled
  EXPECT_EQ(LastOpenShown().fileName, "index");
}

// A UTF-32 page never reaches the editor, where the strip would cut its
// characters in half: the document stays as it was.
TEST_F(CommandsTest, OpeningAWideTextFileIsRefused) {
  // The file starts with a UTF-32 byte order mark, as the expected error says. The form refuses it
  // before the document is touched.
  WriteBytes("wide.html", std::string("\xFF\xFE\0\0<\0\0\0\n\0\0\0", 12));
  window.document = {"kept"};
  Open({Path("wide.html")});
  form.Click(MenuId::OpenHTML1);
  EXPECT_EQ(window.errors, Names{Path("wide.html") + ": UTF-32 text; convert it to UTF-8 first."});
  EXPECT_EQ(window.document, Names{"kept"});
}

TEST_F(CommandsTest, AChangeOfTheDocumentShowsItsLineCount) {
  window.document = {"a", "b"};
  // Memo1Change updates only the Total Lines panel, and an empty document shows 0.
  form.Memo1Change();
  EXPECT_EQ(window.status[1], "Total Lines : 2");
  window.document.clear();
  form.Memo1Change();
  EXPECT_EQ(window.status[1], "Total Lines : 0");
}

TEST_F(CommandsTest, AHarvestSeedsTheOpenProposalAndNewKeepsTheCurrentFile) {
  // The harvest seeds FCurrentFile with "site" and New keeps it, so the cancelled open proposes
  // "site", and OpenDialog1 keeps that name afterwards.
  Open({Path("site.htm")});
  form.Click(MenuId::TagsFromHTMLFile);
  form.Click(MenuId::New1);
  form.Click(MenuId::OpenHTML1);  // cancelled
  EXPECT_EQ(LastOpenShown().fileName, "site");
  EXPECT_EQ(form.OpenDialog1.fileName, "site");  // a cancelled dialog keeps what it was shown with
}

TEST_F(CommandsTest, OtherCommandsLeaveTheRememberedNamesAlone) {
  form.FCurrentFile = "c.html";
  form.FTagSourceFile = "t.htm";
  window.Items(TagList::Keep) = {"B"};
  window.document = {"<B>x</B>"};
  Save(Path("out.html"));
  Save(Path("out.tag"));
  Open({Path("out.tag")});
  // The queued results are taken in order: SaveMemo writes out.html, Save1 writes out.tag, and
  // Load1 reads that setup back. No command may change either remembered name.
  for (MenuId command : {MenuId::New1, MenuId::StripTags1, MenuId::SaveMemo, MenuId::Save1, MenuId::Load1,
                         MenuId::Clear1, MenuId::HTML1, MenuId::Setup1, MenuId::About1})
    form.Click(command);
  EXPECT_TRUE(window.errors.empty()) << window.errors.front();
  EXPECT_EQ(form.FCurrentFile, "c.html");
  EXPECT_EQ(form.FTagSourceFile, "t.htm");
}

struct DialogCase {
  const char* name;
  MenuId command;
  bool save;
  std::string filter, defaultExt;
};

class DialogSetUp : public CommandsTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogSetUp, EachCommandSetsItsFilterAndDefaultExtension) {
  const DialogCase& c = GetParam();
  window.Items(TagList::Keep) = {"B"};
  // With no queued result, every dialog here is cancelled. Filter and default extension are
  // checked on the dialog as shown and on the form's own dialog afterwards, and exactly one dialog
  // may appear.
  form.Click(c.command);  // cancelled: the dialog keeps what the command set
  const FileDialogState& shown = c.save ? window.saveDialogsShown.at(0) : window.openDialogsShown.at(0);
  const FileDialogState& kept = c.save ? form.SaveDialog1 : form.OpenDialog1;
  for (const FileDialogState* state : {&shown, &kept}) {
    EXPECT_EQ(state->filter, c.filter);
    EXPECT_EQ(state->defaultExt, c.defaultExt);
  }
  EXPECT_EQ(window.openDialogsShown.size() + window.saveDialogsShown.size(), 1u);
}

// The save dialogs take their default extension without the dot, the open dialogs with it.
INSTANTIATE_TEST_SUITE_P(
    Commands, DialogSetUp,
    ::testing::Values(
        DialogCase{"OpenHtml", MenuId::OpenHTML1, false, "HTML Files|*.html;*.htm", ".html"},
        DialogCase{"FromHtmlFile", MenuId::TagsFromHTMLFile, false, "HTML Files|*.html;*.htm", ".html"},
        DialogCase{"Load", MenuId::Load1, false, "Saved TAG Files|*.tag", ".tag"},
        DialogCase{"SaveMemo", MenuId::SaveMemo, true, "Tag HTML File (*.html)|*.html|All files (*.*)|*.*", "html"},
        DialogCase{"Save", MenuId::Save1, true, "Tag Save File (*.tag)|*.tag|All files (*.*)|*.*", "tag"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, InitialFileNamesOfTheDialogs) {
  // Before any use the open dialog holds no name, so Load proposes ".tag".
  form.Click(MenuId::Load1);
  EXPECT_EQ(LastOpenShown().fileName, ".tag");

  // Open and From HTML File fall back on the open dialog's last name.
  form.OpenDialog1.fileName = "last.htm";
  form.Click(MenuId::OpenHTML1);
  EXPECT_EQ(LastOpenShown().fileName, "last.htm");
  form.Click(MenuId::TagsFromHTMLFile);
  EXPECT_EQ(LastOpenShown().fileName, "last.htm");

  // After index.html is opened, Load proposes the current file's path with .tag in place of its
  // extension.
  Open({Path("index.html")});
  form.Click(MenuId::OpenHTML1);
  form.Click(MenuId::Load1);
  EXPECT_EQ(LastOpenShown().fileName, Path("index.tag"));
  // Once FTagSourceFile is set, the harvest proposes it, and Open goes back to the current file's
  // full path.
  form.FTagSourceFile = "t.htm";
  form.Click(MenuId::TagsFromHTMLFile);
  EXPECT_EQ(LastOpenShown().fileName, "t.htm");
  form.Click(MenuId::OpenHTML1);
  EXPECT_EQ(LastOpenShown().fileName, Path("index.html"));

  // The two save commands share one dialog; each keeps the name its last
  // use left only when that is a file of its own kind.
  window.Items(TagList::Keep) = {"B"};
  // Reads the name the newest save dialog was shown with.
  const auto lastSaveShown = [this] { return window.saveDialogsShown.back().fileName; };
  form.Click(MenuId::SaveMemo);
  EXPECT_EQ(lastSaveShown(), Path("index.html"));  // no page in it yet: the current file
  // The first SaveMemo takes the queued page.html. The second is cancelled and shows that the name
  // was kept.
  Save(Path("page.html"));
  form.Click(MenuId::SaveMemo);
  form.Click(MenuId::SaveMemo);
  EXPECT_EQ(lastSaveShown(), Path("page.html"));
  form.Click(MenuId::Save1);
  EXPECT_EQ(lastSaveShown(), "");  // never the page
  // Save1 takes setup.tag. Then SaveMemo and Save1, both cancelled, each show the file of its own
  // kind saved last.
  Save(Path("setup.tag"));
  form.Click(MenuId::Save1);
  form.Click(MenuId::SaveMemo);
  EXPECT_EQ(lastSaveShown(), Path("page.html"));  // never the setup: the page saved last
  form.Click(MenuId::Save1);
  EXPECT_EQ(lastSaveShown(), Path("setup.tag"));  // the setup saved last
}

TEST_F(CommandsTest, SaveMemoWritesEveryByteWithCrLfAndReplacesWithoutBackup) {
  // The input mixes a byte above 127, a NUL, CR LF, LF, a lone CR and no final break. The s suffix
  // keeps the NUL and everything after it in the string.
  const std::string bytes = "caf\xe9\0tail\r\n\xc3\xa9t\xc3\xa9\nlone\rlast"s;
  WriteBytes("in.html", bytes);
  WriteBytes("out.html", "old text");
  Open({Path("in.html")});
  form.Click(MenuId::OpenHTML1);
  auto panels = window.status;
  Save(Path("out.html"));
  form.Click(MenuId::SaveMemo);
  // The file's first break is CR LF, so every line, the last one included, ends in CR LF. All
  // other bytes are written as they were read.
  EXPECT_EQ(ReadBytes("out.html"), "caf\xe9\0tail\r\n\xc3\xa9t\xc3\xa9\r\nlone\r\nlast\r\n"s);
  // Save Memo overwrites the target and leaves no backup beside it.
  EXPECT_FALSE(Exists("out.~tml"));
  // Only panel 2 changes, to the saved name. FCurrentFile still names the opened file.
  panels[2] = "FileName :out.html";  // the document's file is now this one
  EXPECT_EQ(window.status, panels);
  EXPECT_EQ(form.FCurrentFile, Path("in.html"));
}

// Save Memo writes the line break the document came with, as the
// command line keeps each file's own; a new document gets CR LF.
TEST_F(CommandsTest, SaveMemoKeepsTheDocumentsOwnLineBreak) {
  // Each pair is a file's bytes and the text saved from it. Every line is written with the first
  // break found, and the last line gets one too: "a\nb\r\nc" becomes "a\nb\nc\n". A file with no
  // break gets CR LF.
  const std::pair<std::string, std::string> cases[] = {{"a\nb\r\nc", "a\nb\nc\n"},
                                                       {"a\rb\n", "a\rb\r"},
                                                       {"a\r\nb\nc\n", "a\r\nb\r\nc\r\n"},
                                                       {"one line", "one line\r\n"}};
  for (const auto& [in, out] : cases) {
    WriteBytes("in.html", in);
    Open({Path("in.html")});
    form.Click(MenuId::OpenHTML1);
    Save(Path("out.html"));
    form.Click(MenuId::SaveMemo);
    EXPECT_EQ(ReadBytes("out.html"), out) << in;
  }
  // New drops the remembered break, so typed lines are saved with CR LF.
  form.Click(MenuId::New1);
  window.document = {"typed", "text"};
  form.Memo1Edited();
  Save(Path("new.html"));
  form.Click(MenuId::SaveMemo);
  EXPECT_EQ(ReadBytes("new.html"), "typed\r\ntext\r\n");
}

// No panel keeps what an earlier file or pass put there.
TEST_F(CommandsTest, ThePanelsFollowTheDocumentThroughSaveAsAndNew) {
  Open({Path("index.html")});
  form.Click(MenuId::OpenHTML1);
  Save(Path("renamed.html"));
  form.Click(MenuId::SaveMemo);
  EXPECT_EQ(window.status[2], "FileName :renamed.html");
  window.SetStatusText(0, "Processing Line : 3");
  // After New, all three panels go back to their empty texts, whatever the last file or pass left.
  form.Click(MenuId::New1);
  EXPECT_EQ(window.status,
            (std::map<int, std::string>{{0, "Processing Line : "}, {1, "Total Lines : 0"}, {2, "FileName : "}}));
}

// Save Memo offers the page saved last, and never under a setup's name.
TEST_F(CommandsTest, SaveMemoOffersThePageSavedLastUnderAPagesName) {
  // A .tag file opened as a page is offered back as lists.html, its bare name with .html.
  WriteBytes("lists.tag", "<p>x</p>\n");
  Open({Path("lists.tag")});
  form.Click(MenuId::OpenHTML1);  // a page, whatever its name
  form.Click(MenuId::SaveMemo);
  EXPECT_EQ(window.saveDialogsShown.back().fileName, Path("lists.html"));
}

// Load refuses a file without setup sections before the lists are emptied, so they keep FONT.
TEST_F(CommandsTest, AFileWithoutTheSetupsSectionsIsNoSetup) {
  window.Items(TagList::Remove) = {"FONT"};
  Open({Path("index.html")});
  form.Click(MenuId::Load1);
  EXPECT_EQ(window.errors, Names{Path("index.html") + " holds no tag setup; the lists are left as they were."});
  EXPECT_EQ(window.ListItems(TagList::Remove), Names{"FONT"});
}

// A stopped harvest says so: its Keep list holds only part of the names.
TEST_F(CommandsTest, AStoppedHarvestSaysWhereItStopped) {
  std::string page;
  for (int i = 1; i <= 250; ++i) page += "<t" + std::to_string(i) + ">\n";
  WriteBytes("long.html", page);
  window.onEvents = [&](FakeWindow&) { form.FRunning = false; };
  Open({Path("long.html")});
  form.Click(MenuId::TagsFromHTMLFile);
  EXPECT_EQ(window.status[0], "Stopped after Line : 101");
  EXPECT_EQ(window.ListItems(TagList::Keep).size(), 101u);
}

// One dropped page opens; several, or a folder's pages, are converted in
// place once the user agrees.
TEST_F(CommandsTest, DroppedFilesOpenOneAndConvertSeveralAfterAsking) {
  // A single dropped file opens like Open HTML and shows the View page.
  form.FilesDropped({Path("site.htm")});
  EXPECT_EQ(window.document, (Names{"<P>a</P>", "<I>b</I>"}));
  EXPECT_EQ(window.page, Page::View);

  // The folder is searched into subfolders for page extensions in any case, so a.html and
  // sub/b.SHTM count and notes.txt does not. No leaves the files as they were, and Yes converts
  // them, each question naming two files.
  std::filesystem::create_directories(dir_ / "pages/sub");
  WriteBytes("pages/a.html", "<FONT>a</FONT>\n");
  WriteBytes("pages/sub/b.SHTM", "<FONT>b</FONT>\n");
  WriteBytes("pages/notes.txt", "<FONT>c</FONT>\n");
  window.Items(TagList::Remove) = {"FONT"};
  for (const Answer answer : {Answer::No, Answer::Yes}) {
    window.answers = {answer};
    form.FilesDropped({Path("pages")});
    EXPECT_EQ(window.questions.back().text,
              "Convert 2 files in place with the lists as they stand?\r\nEach file's old text is kept under its "
              "backup name.");
    EXPECT_EQ(ReadBytes("pages/sub/b.SHTM"), answer == Answer::Yes ? "b\n" : "<FONT>b</FONT>\n");
  }
  EXPECT_EQ(ReadBytes("pages/a.html"), "a\n");
  EXPECT_EQ(ReadBytes("pages/notes.txt"), "<FONT>c</FONT>\n");
}

// A failed read still records the chosen path and seeds the bare name, while the document and
// panels keep what they had.
TEST_F(CommandsTest, AFileThatCannotBeReadLeavesTheDocumentAndPanels) {
  window.document = {"kept"};
  Open({Path("missing.html")});
  form.Click(MenuId::OpenHTML1);
  EXPECT_EQ(window.errors, Names{"Cannot open file " + Path("missing.html") + "."});
  EXPECT_EQ(window.document, Names{"kept"});
  EXPECT_EQ(window.status[1], "Total Lines :");
  EXPECT_EQ(window.status[2], "FileName : ");
  EXPECT_EQ(form.FCurrentFile, Path("missing.html"));
  EXPECT_EQ(form.FTagSourceFile, "missing");
}

// A failed SaveMemo leaves the document and the empty FCurrentFile as they were.
TEST_F(CommandsTest, AFileThatCannotBeWrittenChangesNothing) {
  window.document = {"kept"};
  Save(Path("no-folder/out.html"));
  form.Click(MenuId::SaveMemo);
  EXPECT_EQ(window.errors, Names{"Cannot create file " + Path("no-folder/out.html") + "."});
  EXPECT_EQ(window.document, Names{"kept"});
  EXPECT_EQ(form.FCurrentFile, "");
}

// The harvest empties the lists and sets both names before it reads. A missing file therefore
// leaves them that way, with FRunning and Busy cleared.
TEST_F(CommandsTest, AFailedHarvestHasAlreadyEmptiedTheListsAndSetTheNames) {
  window.Items(TagList::Remove) = {"FONT"};
  Open({Path("missing.htm")});
  form.Click(MenuId::TagsFromHTMLFile);
  EXPECT_EQ(window.errors, Names{"Cannot open file " + Path("missing.htm") + "."});
  EXPECT_TRUE(window.ListItems(TagList::Remove).empty());
  EXPECT_EQ(form.FTagSourceFile, Path("missing.htm"));
  EXPECT_EQ(form.FCurrentFile, "missing");
  EXPECT_FALSE(form.FRunning);
  EXPECT_FALSE(form.Busy());
}

TEST_F(CommandsTest, AHarvestUsesTheFirstChosenFileAndFillsTheKeepList) {
  window.Items(TagList::Remove) = {"FONT"};
  window.SetSelectedTagText("FONT");
  Open({Path("site.htm"), Path("index.html")});
  form.Click(MenuId::TagsFromHTMLFile);
  EXPECT_EQ(window.ListItems(TagList::Keep), (Names{"I", "P"}));
  EXPECT_TRUE(window.ListItems(TagList::Remove).empty());
  EXPECT_EQ(window.status[1], "Total Lines :");  // the harvested file's count is not the document's
  EXPECT_EQ(window.SelectedTagText(), "FONT");   // clearing the lists leaves the field
  EXPECT_EQ(form.FTagSourceFile, Path("site.htm"));
}

// A cancelled Load leaves the lists. A confirmed one empties all of them and reads only a.tag, so
// the missing b.tag never matters.
TEST_F(CommandsTest, LoadEmptiesTheListsOnlyWhenConfirmedAndReadsTheFirstFile) {
  WriteBytes("a.tag", "[RemoveTags]\r\n0 =FONT\r\n");
  window.Items(TagList::Keep) = {"B"};
  window.Items(TagList::Empty) = {"P"};
  form.Click(MenuId::Load1);  // cancelled
  EXPECT_EQ(window.ListItems(TagList::Keep), Names{"B"});

  Open({Path("a.tag"), Path("b.tag")});
  form.Click(MenuId::Load1);
  EXPECT_TRUE(window.ListItems(TagList::Keep).empty());
  EXPECT_EQ(window.ListItems(TagList::Remove), Names{"FONT"});
  EXPECT_TRUE(window.ListItems(TagList::Empty).empty());
}

// A window whose lists refuse new entries, as a setup that fails to load.
class FailingListWindow : public FakeWindow {
 public:
  // Both ways of filling a list throw, so a load fails only after the lists have been emptied.
  void AddListItem(TagList, std::string_view) override { throw Error("Cannot open file a.tag"); }
  void SetListItems(TagList, std::vector<std::string>) override { throw Error("Cannot open file a.tag"); }
};

// The shown error is the thrown text with a period added, and Remove is already empty.
TEST_F(CommandsTest, AFailedLoadHasAlreadyEmptiedTheLists) {
  FailingListWindow failing;
  // A second form bound to the failing window, since the fixture's form uses the plain one.
  TForm1 other(failing, {}, "", test::FakeEnvironment());
  WriteBytes("a.tag", "[KeepTags]\r\n0 =B\r\n");
  failing.Items(TagList::Remove) = {"FONT"};
  failing.openDialogResults.push_back({true, {Path("a.tag")}});
  other.Click(MenuId::Load1);
  EXPECT_EQ(failing.errors, Names{"Cannot open file a.tag."});
  EXPECT_TRUE(failing.ListItems(TagList::Remove).empty());
}

TEST_F(CommandsTest, SaveWritesTheSetupAndAFailureLeavesTheLists) {
  window.Items(TagList::Keep) = {"B"};
  Save(Path("no-folder/a.tag"));
  form.Click(MenuId::Save1);
  // The failed save names the target and leaves Keep as it was. The later save writes the KeepTags
  // section with CR LF.
  EXPECT_EQ(window.errors, Names{"Unable to write to " + Path("no-folder/a.tag") + "."});
  EXPECT_EQ(window.ListItems(TagList::Keep), Names{"B"});

  Save(Path("a.tag"));
  form.Click(MenuId::Save1);
  EXPECT_EQ(ReadBytes("a.tag"), "[KeepTags]\r\n0 =B\r\n");
}

TEST_F(CommandsTest, ClearEmptiesTheFourListsAndKeepsTheSelectedTag) {
  // All four lists get an entry, and the selected-tag field is set, so Clear must empty every list
  // but leave the field.
  for (TagList list : kTagLists) window.Items(list) = {"X"};
  window.SetSelectedTagText("X");
  form.Click(MenuId::Clear1);
  for (TagList list : kTagLists) EXPECT_TRUE(window.ListItems(list).empty());
  EXPECT_EQ(window.SelectedTagText(), "X");
}

TEST_F(CommandsTest, StripTagsShowsEveryLineOnPanel0AndYieldsAfterEveryHundredth) {
  // A hundred lines give exactly one yield, during which FRunning is true. The editor is disabled
  // for the pass and enabled after it. The tag set holds the Remove names in byte order, "B"
  // before "font".
  for (int i = 1; i <= 100; ++i) window.document.push_back("<FONT>line " + std::to_string(i));
  window.Items(TagList::Remove) = {"font", "B"};
  bool runningDuringYield = false;
  window.onEvents = [&](FakeWindow&) { runningDuringYield = form.FRunning; };
  form.Click(MenuId::StripTags1);
  EXPECT_EQ(window.yields, 1);
  EXPECT_TRUE(runningDuringYield);
  EXPECT_FALSE(form.FRunning);
  ASSERT_EQ(window.progressTexts.size(), 100u);
  EXPECT_EQ(window.progressTexts.front(), "Processing Line : 1");
  EXPECT_EQ(window.status[0], "Processing Line : 100");
  EXPECT_EQ(window.editorEnabled, (std::vector<bool>{true, false, true}));
  ASSERT_EQ(window.document.size(), 100u);
  EXPECT_EQ(window.document.back(), "line 100");
  EXPECT_TRUE(form.FOutputLines.empty());  // handed over to the editor, not kept twice
  EXPECT_EQ(form.FTagSet.Names(), (Names{"B", "font"}));
}

TEST_F(CommandsTest, NbspTickedDuringAPassCountsFromTheNextLine) {
  for (int i = 1; i <= 150; ++i) window.document.push_back("a&nbsp;" + std::to_string(i));
  window.onEvents = [](FakeWindow& w) { w.nbsp = true; };
  form.Click(MenuId::StripTags1);
  ASSERT_EQ(window.document.size(), 150u);
  EXPECT_EQ(window.document[99], "a&nbsp;100");
  EXPECT_EQ(window.document[100], "a101");
}

TEST_F(CommandsTest, StrippingAnEmptyDocumentYieldsNothingAndLeavesThePanel) {
  // With no lines there is no yield, and panel 0 keeps its empty text.
  form.Click(MenuId::StripTags1);
  EXPECT_EQ(window.yields, 0);
  EXPECT_EQ(window.status[0], "Processing Line : ");
  EXPECT_TRUE(window.document.empty());
  EXPECT_FALSE(form.FRunning);
}

TEST_F(CommandsTest, AHarvestStartsFromTheThreeListsAndFillsOnlyTheKeepList) {
  window.Items(TagList::Keep) = {"x"};
  window.Items(TagList::Remove) = {"B", "FONT"};
  window.Items(TagList::Empty) = {"X"};
  // The page's b, font and p come out as B, FONT and P beside the x already in Keep, in byte
  // order. Remove and Empty keep their entries, and the single line gives one progress text.
  WriteBytes("p.html", "<b><font><p>");
  form.CollectTags(Path("p.html"));
  EXPECT_EQ(window.ListItems(TagList::Keep), (Names{"B", "FONT", "P", "x"}));
  EXPECT_EQ(window.ListItems(TagList::Remove), (Names{"B", "FONT"}));
  EXPECT_EQ(window.ListItems(TagList::Empty), Names{"X"});
  EXPECT_EQ(form.FTagSet.Names(), window.ListItems(TagList::Keep));
  EXPECT_EQ(window.progressTexts, Names{"Processing Line : 1"});
  EXPECT_FALSE(form.FRunning);
}

TEST_F(CommandsTest, LoadingANameThatHoldsNoFileLeavesTheLists) {
  window.Items(TagList::Keep) = {"a"};
  window.Items(TagList::Empty) = {"c"};
  // A name with no file behind it leaves every list untouched.
  form.LoadTagSetup(Path("missing.tag"));
  EXPECT_EQ(window.ListItems(TagList::Keep), Names{"a"});
  EXPECT_EQ(window.ListItems(TagList::Empty), Names{"c"});
}

}  // namespace
}  // namespace ombrix
