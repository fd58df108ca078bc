#include <gtest/gtest.h>

#include "support/fake_window.h"
#include "support/temp_dir.h"
#include "ui/form1.h"

namespace ombrix {
namespace {

using test::FakeWindow;
using Names = std::vector<std::string>;

constexpr const char* kPage = "<FONT size=2>Hi</FONT>\n<P>there</P>\n";
// Each file keeps its own line breaks.
constexpr const char* kStripped = "Hi\n<P>there</P>\n";

class BatchTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    window.Items(TagList::Remove) = {"FONT"};
  }
  // Picks these files in "&Open HTML", which converts them as a batch.
  void RunBatch(const Names& names) {
    Names files;
    for (const auto& name : names) files.push_back(Path(name));
    window.openDialogResults.push_back({true, files});
    form.Click(MenuId::OpenHTML1);
  }
  std::string Lines(int count) const {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
  }

  FakeWindow window;
  TForm1 form{window, {}, "", test::FakeEnvironment()};
};

TEST_F(BatchTest, TwoFilesAreConvertedInPlaceOneAfterTheOther) {
  WriteBytes("a.html", kPage);
  WriteBytes("b.htm", kPage);
  window.document = {"open document"};
  window.SetStatusText(1, "Total Lines : 9");
  form.FTagSourceFile = "t.htm";

  // What the window shows while it processes its events before each file.
  struct Seen {
    std::string fileCount, fileName, panel2;
    bool editorVisible;
    Page page;
  };
  std::vector<Seen> seen;
  window.onEvents = [&](FakeWindow& w) {
    seen.push_back({w.labels[Label::FileCount], w.labels[Label::FileName], w.status[2], w.editorVisible, w.page});
  };
  RunBatch({"a.html", "b.htm"});

  EXPECT_TRUE(window.errors.empty());
  for (const char* name : {"a.html", "b.htm"}) EXPECT_EQ(ReadBytes(name), kStripped) << name;
  EXPECT_EQ(ReadBytes("a.~tml"), kPage);
  EXPECT_EQ(ReadBytes("b.~tm"), kPage);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].fileCount, "1 of 2 Files Converted");
  EXPECT_EQ(seen[0].fileName, "FileName :a.html");
  EXPECT_EQ(seen[0].panel2, "FileName :a.html");
  EXPECT_FALSE(seen[0].editorVisible);
  EXPECT_EQ(seen[0].page, Page::Batch);
  EXPECT_EQ(seen[1].fileCount, "2 of 2 Files Converted");
  EXPECT_EQ(seen[1].fileName, "FileName :b.htm");
  EXPECT_EQ(window.pauses, 2);

  EXPECT_EQ(window.page, Page::Batch);
  EXPECT_EQ(window.labels[Label::FileCount], "2 of 2 Files Converted");
  EXPECT_EQ(window.labels[Label::FileName], "All Done");
  EXPECT_EQ(window.labels[Label::Outcome], "2 converted, 0 stopped, 0 failed");
  EXPECT_EQ(window.labels[Label::Problems], "");
  EXPECT_EQ(window.status[2], "FileName :b.htm");
  EXPECT_EQ(window.status[1], "Total Lines : 9");
  EXPECT_TRUE(window.document.empty());
  EXPECT_TRUE(window.editorVisible);
  EXPECT_EQ(form.FCurrentFile, Path("b.htm"));
  EXPECT_EQ(form.FTagSourceFile, "t.htm");
  EXPECT_EQ(window.ListItems(TagList::Remove), Names{"FONT"});
  EXPECT_FALSE(form.Busy());
}

// A file that fails is left as it was and named with its reason; the
// other files are converted all the same.
TEST_F(BatchTest, AFileThatCannotBeReadFailsAloneAndTheOthersGoOn) {
  WriteBytes("a.html", kPage);
  WriteBytes("c.html", kPage);
  window.labels[Label::Problems] = "left from an earlier batch";
  RunBatch({"a.html", "b.html", "c.html"});

  const std::string reason = "b.html: Cannot open file " + Path("b.html") + " (No such file or directory)";
  EXPECT_EQ(window.errors, Names{"1 of 3 files could not be converted:\r\n" + reason});
  EXPECT_EQ(ReadBytes("a.html"), kStripped);
  EXPECT_EQ(ReadBytes("c.html"), kStripped);
  EXPECT_FALSE(Exists("b.html"));
  EXPECT_FALSE(Exists("b.~tml"));
  EXPECT_EQ(window.labels[Label::FileCount], "2 of 3 Files Converted");
  EXPECT_EQ(window.labels[Label::FileName], "All Done");
  EXPECT_EQ(window.labels[Label::Outcome], "2 converted, 0 stopped, 1 failed");
  EXPECT_EQ(window.labels[Label::Problems], reason);
  EXPECT_TRUE(window.editorVisible);
  EXPECT_TRUE(window.document.empty());
  EXPECT_EQ(form.FCurrentFile, Path("c.html"));
  EXPECT_FALSE(form.Busy());
}

// Lines split at the CR and LF bytes of a UTF-16 text would cut its
// characters in half: such a file is refused before anything is made.
TEST_F(BatchTest, AWideTextFileIsRefusedAndLeftAsItWas) {
  const std::string wide("\xFF\xFE<\0P\0>\0\n\0", 10);
  WriteBytes("a.html", kPage);
  WriteBytes("w.html", wide);
  RunBatch({"w.html", "a.html"});
  EXPECT_EQ(window.labels[Label::Problems], "w.html: UTF-16 text; convert it to UTF-8 first");
  EXPECT_EQ(window.labels[Label::Outcome], "1 converted, 0 stopped, 1 failed");
  EXPECT_EQ(ReadBytes("w.html"), wide);
  EXPECT_FALSE(Exists("w.~tml"));
  EXPECT_EQ(ReadBytes("a.html"), kStripped);
}

// Dropping an element that is never closed would drop the rest of the
// page: such a file fails and keeps every byte.
TEST_F(BatchTest, AFileThatLeavesADropElementOpenFailsAndIsLeftAsItWas) {
  const std::string unclosed = "<P>a</P>\n<FONT>b</FONT>\n<SCRIPT>\nvar c;\n";
  window.Items(TagList::Drop) = {"SCRIPT"};
  WriteBytes("u.html", unclosed);
  WriteBytes("a.html", kPage);
  RunBatch({"u.html", "a.html"});
  EXPECT_EQ(window.labels[Label::Problems], "u.html: <SCRIPT> opened at line 3 is never closed; left as it is");
  EXPECT_EQ(window.labels[Label::Outcome], "1 converted, 0 stopped, 1 failed");
  EXPECT_EQ(ReadBytes("u.html"), unclosed);
  EXPECT_FALSE(Exists("u.~tml"));
  EXPECT_EQ(ReadBytes("a.html"), kStripped);
  ASSERT_EQ(window.errors.size(), 1u);
}

TEST_F(BatchTest, AStopDuringAFilesPassLeavesThatFileAloneAndTheNextFileRunsInFull) {
  WriteBytes("a.html", Lines(250));
  WriteBytes("b.html", Lines(250));
  // Yield 1 comes before the first file's pass, yield 2 after its line 100.
  window.onEvents = [this](FakeWindow& w) {
    if (w.yields != 2) return;
    w.answers.push_back(Answer::Yes);
    form.FormKeyDown(kKeyEscape);
  };
  RunBatch({"a.html", "b.html"});

  EXPECT_EQ(window.questions.size(), 1u);
  EXPECT_EQ(ReadBytes("a.html"), Lines(250));
  EXPECT_FALSE(Exists("a.~tml"));
  EXPECT_EQ(ReadBytes("b.html"), Lines(250));
  EXPECT_EQ(ReadBytes("b.~tml"), Lines(250));
  EXPECT_EQ(window.labels[Label::FileCount], "1 of 2 Files Converted");
  EXPECT_EQ(window.labels[Label::Outcome], "1 converted, 1 stopped, 0 failed");
  EXPECT_EQ(window.labels[Label::Problems], "a.html: stopped, left as it was");
  EXPECT_TRUE(window.errors.empty());
}

struct CloseCase {
  const char* name;
  int atYield;  // 1: before the first file's pass; 2: during it
  bool firstConverted;
  const char* outcome;
};

class BatchClose : public BatchTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(BatchClose, EndsTheBatchAfterTheFileUnderWay) {
  const CloseCase& c = GetParam();
  WriteBytes("a.html", Lines(250));
  WriteBytes("b.html", kPage);
  window.onEvents = [this, &c](FakeWindow& w) {
    if (w.yields != c.atYield) return;
    form.Click(MenuId::New1);  // refused while the batch runs
    form.FormCloseQuery();
  };
  RunBatch({"a.html", "b.html"});

  EXPECT_EQ(window.openDialogsShown.size(), 1u);
  EXPECT_EQ(Exists("a.~tml"), c.firstConverted);
  EXPECT_EQ(ReadBytes("b.html"), kPage);
  EXPECT_EQ(window.labels[Label::FileCount], (c.firstConverted ? "1" : "0") + std::string(" of 2 Files Converted"));
  EXPECT_EQ(window.labels[Label::FileName], "All Done");
  EXPECT_EQ(window.labels[Label::Outcome], c.outcome);
  EXPECT_TRUE(window.closed);
}

INSTANTIATE_TEST_SUITE_P(
    Batch, BatchClose,
    ::testing::Values(CloseCase{"BeforeItsPass", 1, true, "1 converted, 0 stopped, 0 failed, 1 not started"},
                      CloseCase{"DuringItsPass", 2, false, "0 converted, 1 stopped, 0 failed, 1 not started"}),
    [](const auto& info) { return std::string(info.param.name); });

// x.h and x.c share the backup name x.~: the second must not replace the
// only copy of the first one's old text.
TEST_F(BatchTest, ALaterFileNeverReplacesABackupAnEarlierOneMade) {
  WriteBytes("x.h", kPage);
  WriteBytes("x.c", "<FONT>c</FONT>\n");
  RunBatch({"x.h", "x.c"});
  EXPECT_EQ(ReadBytes("x.h"), kStripped);
  EXPECT_EQ(ReadBytes("x.~"), kPage);
  EXPECT_EQ(ReadBytes("x.c"), "<FONT>c</FONT>\n");
  ASSERT_EQ(window.errors.size(), 1u);
  EXPECT_NE(window.errors[0].find("x.~"), std::string::npos) << window.errors[0];
}

}  // namespace
}  // namespace ombrix
