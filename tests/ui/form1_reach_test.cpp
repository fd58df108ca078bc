#include <gtest/gtest.h>

#include <filesystem>

#include "support/fake_window.h"
#include "support/temp_dir.h"
#include "ui/form1.h"

namespace ombrix {
namespace {

using test::FakeWindow;
using Names = std::vector<std::string>;

// Undo of a strip, Revert, the recent files, the session's end and the tag
// counts: the commands a user reaches for beside the designed ones.
class ReachTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    WriteBytes("index.html", "<B>x</B>\n<I>\xE9</I>\n");
  }
  void Open(const std::string& name) {
    window.openDialogResults.push_back({true, {Path(name)}});
    form.Click(MenuId::OpenHTML1);
  }
  void Type(const std::string& line) {
    window.document.push_back(line);
    form.Memo1Edited();
  }
  Names QuestionTexts() const {
    Names texts;
    for (const auto& q : window.questions) texts.push_back(q.text);
    return texts;
  }

  FakeWindow window;
  TForm1 form{window, {}, "", test::FakeEnvironment()};
};

TEST_F(ReachTest, AStripIsUndoneToTheTextBeforeItWhichCountsAsSavedAgain) {
  Open("index.html");
  const Names opened = window.document;
  window.AddListItem(TagList::Remove, "B");
  form.Click(MenuId::StripTags1);
  EXPECT_EQ(window.document, (Names{"x", "<I>\xE9</I>"}));
  EXPECT_TRUE(form.DocumentModified());
  EXPECT_EQ(window.caption, "*index.html - Ombrix");

  window.UndoStrip();  // the editor's Ctrl+Z
  form.Memo1Edited();
  EXPECT_EQ(window.document, opened);
  EXPECT_FALSE(form.DocumentModified());
  EXPECT_EQ(window.caption, "index.html - Ombrix");
}

TEST_F(ReachTest, AStripThatChangesNothingLeavesTheDocumentAndItsUndoAlone) {
  Open("index.html");
  Type("typed");
  window.AddListItem(TagList::Remove, "FONT");
  form.Click(MenuId::StripTags1);
  EXPECT_FALSE(window.beforeStrip.has_value());
  EXPECT_EQ(window.document.back(), "typed");
  EXPECT_TRUE(form.DocumentModified());
}

struct RevertCase {
  const char* name;
  bool edited;
  Answer answer;  // to the question, when one is asked
  bool reloaded;
};

class Revert : public ReachTest, public ::testing::WithParamInterface<RevertCase> {};

TEST_P(Revert, ReloadsTheFileFromDiskAskingFirstOnlyWhenThereAreChanges) {
  const RevertCase& c = GetParam();
  Open("index.html");
  EXPECT_TRUE(window.menuEnabled[MenuItem::Revert]);
  if (c.edited) Type("typed");
  WriteBytes("index.html", "changed on disk\r\n");
  window.answers.push_back(c.answer);
  form.Click(MenuId::Revert1);

  EXPECT_EQ(QuestionTexts(),
            c.edited ? Names{"Discard the changes to index.html and load it again from disk?"} : Names{});
  if (c.reloaded) {
    EXPECT_EQ(window.document, Names{"changed on disk"});
    EXPECT_FALSE(form.DocumentModified());
    EXPECT_EQ(window.caption, "index.html - Ombrix");
  } else {
    EXPECT_EQ(window.document.back(), "typed");
    EXPECT_TRUE(form.DocumentModified());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Revert,
                         ::testing::Values(RevertCase{"Unchanged", false, Answer::No, true},
                                           RevertCase{"ChangedYes", true, Answer::Yes, true},
                                           RevertCase{"ChangedNo", true, Answer::No, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReachTest, RevertIsOffWithoutAFileAndFollowsSaveAsAndNew) {
  form.FormCreate();
  form.Click(MenuId::Revert1);
  EXPECT_FALSE(window.menuEnabled[MenuItem::Revert]);
  EXPECT_TRUE(window.errors.empty());

  Type("typed");
  window.saveDialogResults.push_back({true, {Path("saved.html")}});
  form.Click(MenuId::SaveMemo);
  EXPECT_TRUE(window.menuEnabled[MenuItem::Revert]);
  Type("more");
  window.answers.push_back(Answer::Yes);
  form.Click(MenuId::Revert1);
  EXPECT_EQ(window.document, Names{"typed"});

  form.Click(MenuId::New1);
  EXPECT_FALSE(window.menuEnabled[MenuItem::Revert]);
}

TEST_F(ReachTest, RecentFilesHoldTheLastEightPagesOpenedOrSavedLatestFirstEachOnce) {
  for (int i = 1; i <= 9; ++i) WriteBytes("p" + std::to_string(i) + ".html", "x\n");
  for (int i = 1; i <= 9; ++i) Open("p" + std::to_string(i) + ".html");
  Open("p5.html");
  window.saveDialogResults.push_back({true, {Path("saved.html")}});
  form.Click(MenuId::SaveMemo);

  Names expected = {Path("saved.html"), Path("p5.html")};
  for (int i : {9, 8, 7, 6, 4, 3}) expected.push_back(Path("p" + std::to_string(i) + ".html"));
  EXPECT_EQ(window.recentFiles, expected);
  // Neither a setup nor a batch's files are pages the user worked on.
  WriteBytes("a.tag", "[RemoveTags]\r\n0 =FONT\r\n");
  window.openDialogResults.push_back({true, {Path("a.tag")}});
  form.Click(MenuId::Load1);
  EXPECT_EQ(window.recentFiles, expected);
}

TEST_F(ReachTest, ARecentFileOpensAfterTheUsualQuestionAndAGoneOneIsTakenOffWithAMessage) {
  WriteBytes("other.html", "other\n");
  Open("other.html");
  Open("index.html");
  Type("typed");

  window.answers.push_back(Answer::Cancel);
  form.Command([&] { form.OpenRecentFile(Path("other.html")); });
  EXPECT_EQ(QuestionTexts(), Names{"Save changes to the document?"});
  EXPECT_EQ(window.document.back(), "typed");

  window.answers.push_back(Answer::Discard);
  form.Command([&] { form.OpenRecentFile(Path("other.html")); });
  EXPECT_EQ(window.document, Names{"other"});
  EXPECT_EQ(window.recentFiles, (Names{Path("other.html"), Path("index.html")}));

  std::filesystem::remove(Path("index.html"));
  Type("typed again");
  form.Command([&] { form.OpenRecentFile(Path("index.html")); });
  EXPECT_EQ(window.errors, Names{Path("index.html") + " no longer exists; it is taken off the recent files."});
  EXPECT_EQ(window.recentFiles, Names{Path("other.html")});
  EXPECT_EQ(window.document.back(), "typed again");
  EXPECT_EQ(window.questions.size(), 2u);  // nothing asked for a file that is gone
}

TEST_F(ReachTest, TheSessionsEndAsksAboutUnsavedWorkAndItsYesHoldsForTheCloseThatFollows) {
  Open("index.html");
  EXPECT_TRUE(form.SessionEndQuery());  // nothing unsaved, nothing asked
  EXPECT_TRUE(window.questions.empty());

  Type("typed");
  window.answers.push_back(Answer::Cancel);
  EXPECT_FALSE(form.SessionEndQuery());
  window.answers.push_back(Answer::Discard);
  EXPECT_TRUE(form.SessionEndQuery());
  EXPECT_EQ(window.questions.size(), 2u);
  EXPECT_TRUE(form.FormCloseQuery());
  EXPECT_EQ(window.questions.size(), 2u);

  // The session went on after all (another program called it off) and the
  // user changed the document: a close asks again.
  Type("more");
  EXPECT_FALSE(form.FormCloseQuery());
  EXPECT_EQ(window.questions.size(), 3u);
}

TEST_F(ReachTest, HarvestedNamesCarryTheirCountsAndTheListsSortByNameOrCount) {
  WriteBytes("page.html", "<p>a<p>b<P>c<b>d<b>e<i>f\n");
  form.CollectTags(Path("page.html"));
  EXPECT_EQ(form.TagCount("P"), 3u);
  EXPECT_EQ(form.TagCount("b"), 2u);  // a setup may spell it small
  EXPECT_EQ(form.TagCount("I"), 1u);
  EXPECT_EQ(form.TagCount("FONT"), std::nullopt);
  window.saveDialogResults.push_back({true, {Path("by-name.tag")}});
  form.Click(MenuId::Save1);

  form.SortListsBy(SortOrder::Count);
  EXPECT_EQ(window.ListItems(TagList::Keep), (Names{"P", "B", "I"}));
  // A name the harvest did not meet goes after the counted ones.
  window.AddListItem(TagList::Keep, "A");
  window.AddListItem(TagList::Keep, "Z");
  EXPECT_EQ(window.ListItems(TagList::Keep), (Names{"P", "B", "I", "A", "Z"}));
  // The setup file keeps its own order whatever the lists show.
  window.Items(TagList::Keep) = {"P", "B", "I"};
  window.saveDialogResults.push_back({true, {Path("by-count.tag")}});
  form.Click(MenuId::Save1);
  EXPECT_EQ(ReadBytes("by-count.tag"), ReadBytes("by-name.tag"));

  form.SortListsBy(SortOrder::Name);
  EXPECT_EQ(window.ListItems(TagList::Keep), (Names{"B", "I", "P"}));
  // Counts are the harvest's: a cleared list has none.
  form.Click(MenuId::Clear1);
  EXPECT_EQ(form.TagCount("P"), std::nullopt);
}

}  // namespace
}  // namespace ombrix
