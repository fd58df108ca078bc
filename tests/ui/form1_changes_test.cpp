/*
 * Tests how TForm1 tracks unsaved work in two parts, the editor's document and the tag lists, and
 * asks before any command would drop either. A FakeWindow is given each dialog result and question
 * answer before the click, and the test then reads back what the window was asked and shown. The
 * fixture writes a page and a setup file. Its helpers act for the user: Type edits the document,
 * Drag moves a Keep entry to Remove, and Open and Save queue dialog results.
 */
#include <gtest/gtest.h>

#include "support/fake_window.h"
#include "support/temp_dir.h"
#include "ui/form1.h"

namespace ombrix {
namespace {

using test::FakeWindow;
using Names = std::vector<std::string>;

constexpr const char* kDocumentQuestion = "Save changes to the document?";
constexpr const char* kSetupQuestion = "Save changes to the tag setup?";

class ChangesTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The page ends in CR LF, so a later save of the same text can be compared byte for byte.
    WriteBytes("index.html", "<B>x</B>\r\n");
    WriteBytes("a.tag", "[RemoveTags]\r\n0 =FONT\r\n");
  }
  void Open(const std::string& name) {
    // The result is queued before the click because the form takes it when it shows the open
    // dialog.
    window.openDialogResults.push_back({true, {Path(name)}});
    form.Click(MenuId::OpenHTML1);
  }
  // Only queues the result. A later command that shows a save dialog takes it.
  void Save(const std::string& name) { window.saveDialogResults.push_back({true, {Path(name)}}); }
  // As the user typing into the editor.
  void Type(const std::string& line) {
    window.document.push_back(line);
    // The form learns of the edit only through Memo1Edited, which compares the text with the saved
    // one, as the undo test shows.
    form.Memo1Edited();
  }
  // As the user dragging an entry to the Remove list.
  void Drag(const std::string& entry) {
    window.Items(TagList::Keep) = {entry};
    // Selects the Keep entry at index 0 so the drop has something to move.
    window.current[0] = 0;
    form.ListBox1DragDrop(TagList::Remove, TagList::Keep);
  }
  Names QuestionTexts() const {
    Names texts;
    for (const auto& q : window.questions) texts.push_back(q.text);
    return texts;
  }

  FakeWindow window;
  TForm1 form{window, {}, "", test::FakeEnvironment()};
};

enum class Kind { Document, Setup };

// proceeded looks for the command's visible effect in the window, telling whether the command went
// ahead or stopped at the question.
struct AskCase {
  const char* name;
  Kind kind;  // which work the command would drop
  MenuId command;
  bool (*proceeded)(const FakeWindow&);
};

bool DialogShown(const FakeWindow& w) { return !w.openDialogsShown.empty(); }

// Exit appears once for each kind of work, since closing must ask for either part. A command that
// opens a dialog counts as going ahead once the dialog is shown.
const AskCase kAskCases[] = {
    {"New", Kind::Document, MenuId::New1, [](const FakeWindow& w) { return w.document.empty(); }},
    {"OpenHtml", Kind::Document, MenuId::OpenHTML1, DialogShown},
    {"ExitForTheDocument", Kind::Document, MenuId::Close1, [](const FakeWindow& w) { return w.closed; }},
    {"Load", Kind::Setup, MenuId::Load1, DialogShown},
    {"FromHtmlFile", Kind::Setup, MenuId::TagsFromHTMLFile, DialogShown},
    {"Clear", Kind::Setup, MenuId::Clear1, [](const FakeWindow& w) { return w.ListCount(TagList::Remove) == 0; }},
    {"ExitForTheSetup", Kind::Setup, MenuId::Close1, [](const FakeWindow& w) { return w.closed; }},
};

class CommandsThatDropWork : public ChangesTest, public ::testing::WithParamInterface<AskCase> {
 protected:
  void MakeChange(Kind kind) {
    if (kind == Kind::Document)
      Type("typed");
    else
      Drag("FONT");
  }
};

// A Cancel answer must keep the work and show no save dialog. Then a Discard answer lets the same
// command go ahead, for two questions in all, each with the program caption, three buttons and a
// question icon.
TEST_P(CommandsThatDropWork, AskOnlyWhenSomethingWouldBeLostAndCancelKeepsIt) {
  const AskCase& c = GetParam();
  MakeChange(c.kind);
  window.answers = {Answer::Cancel};
  form.Click(c.command);
  ASSERT_EQ(window.questions.size(), 1u);
  const auto& q = window.questions[0];
  EXPECT_EQ(q.text, c.kind == Kind::Document ? kDocumentQuestion : kSetupQuestion);
  EXPECT_EQ(q.caption, "Ombrix");
  EXPECT_EQ(q.buttons, Buttons::SaveDiscardCancel);
  EXPECT_EQ(q.icon, Icon::Question);
  EXPECT_FALSE(c.proceeded(window));
  EXPECT_TRUE(window.saveDialogsShown.empty());

  window.answers = {Answer::Discard};
  form.Click(c.command);
  EXPECT_EQ(window.questions.size(), 2u);
  EXPECT_TRUE(c.proceeded(window));
}

TEST_P(CommandsThatDropWork, AskNothingWithoutUnsavedWork) {
  const AskCase& c = GetParam();
  // Work that is saved, or that was never there, cannot be lost.
  Open("index.html");
  // Clears the dialog that Open already showed, so DialogShown sees only the command under test.
  window.openDialogsShown.clear();
  // Filling Remove directly is no user change, so nothing may be asked.
  window.Items(TagList::Remove) = {"FONT"};
  form.Click(c.command);
  EXPECT_TRUE(window.questions.empty());
  EXPECT_TRUE(c.proceeded(window));
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandsThatDropWork, ::testing::ValuesIn(kAskCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangesTest, SaveWritesTheDocumentFirstAndACancelledSaveDialogKeepsIt) {
  Open("index.html");
  Type("typed");
  window.answers = {Answer::Save};
  form.Click(MenuId::New1);  // the save dialog is cancelled
  // No save result is queued, so the dialog comes back unchosen. It was offered the opened file's
  // name, and New stops with the typed line still there and still marked changed.
  EXPECT_EQ(window.saveDialogsShown.back().fileName, Path("index.html"));
  EXPECT_EQ(window.document, (Names{"<B>x</B>", "typed"}));
  EXPECT_TRUE(form.DocumentModified());

  window.answers = {Answer::Save};
  // This time a name is queued. Save writes both lines with CR LF, the break the file came with,
  // and New goes on to empty the document.
  Save("out.html");
  form.Click(MenuId::New1);
  EXPECT_EQ(ReadBytes("out.html"), "<B>x</B>\r\ntyped\r\n");
  EXPECT_TRUE(window.document.empty());
  EXPECT_FALSE(form.DocumentModified());
}

TEST_F(ChangesTest, ClosingAsksForTheDocumentThenForTheSetup) {
  Type("typed");
  Drag("FONT");
  // Answers are taken in order: Discard for the document, then Save for the setup, which writes to
  // the queued mine.tag.
  window.answers = {Answer::Discard, Answer::Save};
  Save("mine.tag");
  form.Click(MenuId::Close1);
  EXPECT_EQ(QuestionTexts(), (Names{kDocumentQuestion, kSetupQuestion}));
  EXPECT_EQ(window.saveDialogsShown.back().filter, "Tag Save File (*.tag)|*.tag|All files (*.*)|*.*");
  EXPECT_EQ(ReadBytes("mine.tag"), "[RemoveTags]\r\n0 =FONT\r\n");
  EXPECT_TRUE(window.closed);
}

TEST_F(ChangesTest, AFailedSaveKeepsTheWindowOpen) {
  Type("typed");
  window.answers = {Answer::Save};
  Save("no-folder/out.html");
  form.Click(MenuId::Close1);
  // The folder does not exist, so the write fails. The error is shown and the window stays open
  // with the work still changed.
  EXPECT_EQ(window.errors, Names{"Cannot create file " + Path("no-folder/out.html") + "."});
  EXPECT_FALSE(window.closed);
  EXPECT_TRUE(form.DocumentModified());
}

TEST_F(ChangesTest, TheDocumentCountsAsChangedUntilItIsSavedAndTheCaptionSaysSo) {
  // With no file, the caption is a space and the program name. A star marks unsaved work: it goes
  // before the file name, or before the program name when there is no file.
  EXPECT_EQ(window.caption, " Ombrix");
  Open("index.html");
  EXPECT_FALSE(form.DocumentModified());
  EXPECT_EQ(window.caption, "index.html - Ombrix");

  // A strip that changes nothing leaves it saved; one that does not, changed.
  form.Click(MenuId::StripTags1);
  EXPECT_FALSE(form.DocumentModified());
  window.Items(TagList::Remove) = {"B"};
  form.Click(MenuId::StripTags1);
  EXPECT_EQ(window.document, Names{"x"});
  EXPECT_TRUE(form.DocumentModified());
  EXPECT_EQ(window.caption, "*index.html - Ombrix");

  Save("out.html");
  // Saving under a new name moves the caption to out.html and clears the star. The next typed line
  // brings the star back.
  form.Click(MenuId::SaveMemo);
  EXPECT_FALSE(form.DocumentModified());
  EXPECT_EQ(window.caption, "out.html - Ombrix");
  Type("more");
  EXPECT_EQ(window.caption, "*out.html - Ombrix");

  window.answers = {Answer::Discard};
  // Discard lets New empty the document, which returns the caption to its no-file form.
  form.Click(MenuId::New1);
  EXPECT_FALSE(form.DocumentModified());
  EXPECT_EQ(window.caption, " Ombrix");
  Type("new text");
  EXPECT_EQ(window.caption, "*Ombrix");
}

// Undoing back to the saved text leaves nothing unsaved.
TEST_F(ChangesTest, EditsUndoneBackToTheSavedTextLeaveItSaved) {
  Open("index.html");
  Type("more");
  EXPECT_TRUE(form.DocumentModified());
  // Removing the typed line and giving notice restores the opened text exactly.
  window.document.pop_back();
  form.Memo1Edited();
  EXPECT_FALSE(form.DocumentModified());
  EXPECT_EQ(window.caption, "index.html - Ombrix");
}

TEST_F(ChangesTest, TheListsCountAsChangedUntilTheyAreLoadedSavedOrCleared) {
  WriteBytes("p.html", "<p><b>");
  // The harvested page fills the Keep list. That counts as changed work, and the window is told to
  // show it.
  window.openDialogResults.push_back({true, {Path("p.html")}});
  form.Click(MenuId::TagsFromHTMLFile);
  EXPECT_TRUE(form.SetupModified());  // a harvest is work to keep
  EXPECT_TRUE(window.setupModifiedShown);

  Save("s.tag");
  form.Click(MenuId::Save1);
  EXPECT_FALSE(form.SetupModified());
  EXPECT_FALSE(window.setupModifiedShown);
  Drag("I");
  EXPECT_TRUE(form.SetupModified());

  window.answers = {Answer::Discard};
  window.openDialogResults.push_back({true, {Path("a.tag")}});
  // Discard drops the dragged entry, and Load replaces the lists with a.tag's contents, which
  // count as unchanged.
  form.Click(MenuId::Load1);
  EXPECT_EQ(window.ListItems(TagList::Remove), Names{"FONT"});
  EXPECT_FALSE(form.SetupModified());

  Drag("B");
  window.answers = {Answer::Discard};
  // Clear also asks first. Once it empties the lists, there is nothing left to lose.
  form.Click(MenuId::Clear1);
  EXPECT_FALSE(form.SetupModified());
  EXPECT_TRUE(window.ListItems(TagList::Remove).empty());
}

TEST_F(ChangesTest, ABatchAsksBeforeItEmptiesTheDocument) {
  WriteBytes("b.html", "<B>y</B>\r\n");
  Type("typed");
  window.answers = {Answer::Discard};
  // Choosing two files makes a batch. The typed document is asked about once and emptied before
  // the two files convert in place.
  window.openDialogResults.push_back({true, {Path("index.html"), Path("b.html")}});
  form.Click(MenuId::OpenHTML1);
  EXPECT_EQ(QuestionTexts(), Names{kDocumentQuestion});
  EXPECT_TRUE(window.document.empty());
  EXPECT_FALSE(form.DocumentModified());
  EXPECT_EQ(window.labels[Label::Outcome], "2 converted, 0 stopped, 0 failed");
}

}  // namespace
}  // namespace ombrix
