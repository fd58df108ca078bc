#include <gtest/gtest.h>

#include <cstdio>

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

// p0.html, p1.html ...
std::string PageName(int i) {
  std::string name = "p";
  name += std::to_string(i);
  return name += ".html";
}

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

TEST_F(BatchTest, FilesAreConvertedInPlaceWithTheirProgressShown) {
  WriteBytes("a.html", kPage);
  WriteBytes("b.htm", kPage);
  window.document = {"open document"};
  window.SetStatusText(1, "Total Lines : 9");
  form.FTagSourceFile = "t.htm";

  // What the window shows while it answers its events before any file.
  struct Seen {
    std::string fileCount;
    bool editorVisible;
    Page page;
    bool busy;
  };
  std::vector<Seen> seen;
  window.onEvents = [&](FakeWindow& w) {
    seen.push_back({w.labels[Label::FileCount], w.editorVisible, w.page, form.Busy()});
  };
  RunBatch({"a.html", "b.htm"});

  EXPECT_TRUE(window.errors.empty());
  for (const char* name : {"a.html", "b.htm"}) EXPECT_EQ(ReadBytes(name), kStripped) << name;
  EXPECT_EQ(ReadBytes("a.~tml"), kPage);
  EXPECT_EQ(ReadBytes("b.~tm"), kPage);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].fileCount, "0 of 2 done, 0 failed");
  EXPECT_FALSE(seen[0].editorVisible);
  EXPECT_EQ(seen[0].page, Page::Batch);
  EXPECT_TRUE(seen[0].busy);
  // No pause per file: the window waits only for the files themselves.
  EXPECT_EQ(window.pauses, 0);

  EXPECT_EQ(window.page, Page::Batch);
  EXPECT_EQ(window.labels[Label::FileCount], "2 of 2 done, 0 failed");
  EXPECT_EQ(window.batchProgress, std::make_pair(std::size_t{2}, std::size_t{2}));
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
// other files are converted all the same. The message stays short however
// many fail: the names are in its details and on the page.
TEST_F(BatchTest, FilesThatFailAreListedAndTheOthersGoOn) {
  Names names;
  for (int i = 0; i < 40; ++i) {
    names.push_back(PageName(i));
    if (i % 2 == 0) WriteBytes(names.back(), kPage);
  }
  window.labels[Label::Problems] = "left from an earlier batch";
  RunBatch(names);

  const std::string reason = "p1.html: No such file or directory";
  EXPECT_EQ(window.errors, Names{"20 files were not converted; see the list"});
  ASSERT_EQ(window.errorDetails.size(), 1u);
  EXPECT_EQ(window.errorDetails[0].substr(0, reason.size() + 2), reason + "\r\n");
  EXPECT_EQ(window.labels[Label::Problems], window.errorDetails[0]);
  for (int i = 0; i < 40; i += 2) EXPECT_EQ(ReadBytes(names[i]), kStripped);
  EXPECT_FALSE(Exists("p1.html"));
  EXPECT_FALSE(Exists("p1.~tml"));
  EXPECT_EQ(window.labels[Label::FileCount], "40 of 40 done, 20 failed");
  EXPECT_EQ(window.labels[Label::Outcome], "20 converted, 0 stopped, 20 failed");
  EXPECT_TRUE(window.editorVisible);
  EXPECT_EQ(form.FCurrentFile, Path("p39.html"));
  EXPECT_FALSE(form.Busy());

  // One failure says so in the singular.
  window.errors.clear();
  RunBatch({"p3.html", "p0.html"});
  EXPECT_EQ(window.errors, Names{"1 file was not converted; see the list"});
}

// Files the strip must refuse fail alone and keep every byte: a UTF-16
// text, whose lines split at CR and LF bytes would cut its characters in
// half, and a page that leaves an element of the Drop list open.
TEST_F(BatchTest, AFileTheStripMustRefuseIsLeftAsItWas) {
  const std::string wide("\xFF\xFE<\0P\0>\0\n\0", 10);
  const std::string unclosed = "<P>a</P>\n<FONT>b</FONT>\n<SCRIPT>\nvar c;\n";
  window.Items(TagList::Drop) = {"SCRIPT"};
  WriteBytes("w.html", wide);
  WriteBytes("u.html", unclosed);
  WriteBytes("a.html", kPage);
  RunBatch({"w.html", "u.html", "a.html"});
  EXPECT_EQ(window.labels[Label::Problems],
            "w.html: UTF-16 text; convert it to UTF-8 first\r\n"
            "u.html: <SCRIPT> opened at line 3 is never closed; left as it is");
  EXPECT_EQ(window.labels[Label::Outcome], "1 converted, 0 stopped, 2 failed");
  EXPECT_EQ(ReadBytes("w.html"), wide);
  EXPECT_EQ(ReadBytes("u.html"), unclosed);
  EXPECT_FALSE(Exists("w.~tml"));
  EXPECT_FALSE(Exists("u.~tml"));
  EXPECT_EQ(ReadBytes("a.html"), kStripped);
}

// Esc, once confirmed, and a close both end the batch. Asked before the
// first file, nothing is touched; asked while files convert, each file
// either has its new text and its backup or is as it was, and the counts
// say which.
struct StopCase {
  const char* name;
  bool close;  // else Esc
  int atYield;
};

class BatchStop : public BatchTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(BatchStop, EndsTheBatchAndLeavesEachFileWholeOldOrWholeNew) {
  const StopCase& c = GetParam();
  Names names;
  for (int i = 0; i < 60; ++i) {
    names.push_back(PageName(i));
    WriteBytes(names.back(), Lines(3000));
  }
  window.onEvents = [this, &c](FakeWindow& w) {
    if (w.yields != c.atYield) return;
    form.Click(MenuId::New1);  // refused while the batch runs
    if (c.close) {
      form.FormCloseQuery();
    } else {
      w.answers.push_back(Answer::Yes);
      form.FormKeyDown(kKeyEscape);
    }
  };
  RunBatch(names);

  EXPECT_EQ(window.openDialogsShown.size(), 1u);
  EXPECT_EQ(window.closed, c.close);
  EXPECT_EQ(window.questions.size(), c.close ? 0u : 1u);
  std::size_t converted = 0;
  for (const auto& name : names) {
    const bool backedUp = Exists(name.substr(0, name.size() - 4) + "~tml");
    EXPECT_EQ(ReadBytes(name), Lines(3000)) << name;  // no tags: the new text is the old one, CR LF ended
    converted += backedUp;
  }
  const std::string outcome = window.labels[Label::Outcome];
  if (c.atYield == 1) {
    EXPECT_EQ(outcome, "0 converted, 0 stopped, 0 failed, 60 not started");
  }
  // Where the stop fell depends on the threads; the counts must add up.
  unsigned counts[4] = {};
  const int read = std::sscanf(outcome.c_str(), "%u converted, %u stopped, %u failed, %u not started", &counts[0],
                               &counts[1], &counts[2], &counts[3]);
  EXPECT_GE(read, 3) << outcome;
  EXPECT_EQ(counts[0], converted) << outcome;
  EXPECT_EQ(counts[0] + counts[1] + counts[2] + counts[3], names.size()) << outcome;
  EXPECT_EQ(window.labels[Label::FileName], "All Done");
  EXPECT_TRUE(window.errors.empty());
  EXPECT_FALSE(form.Busy());
}

INSTANTIATE_TEST_SUITE_P(Batch, BatchStop,
                         ::testing::Values(StopCase{"CloseBeforeAnyFile", true, 1},
                                           StopCase{"EscBeforeAnyFile", false, 1},
                                           StopCase{"CloseWhileConverting", true, 2},
                                           StopCase{"EscWhileConverting", false, 2}),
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
  ASSERT_EQ(window.errorDetails.size(), 1u);
  EXPECT_NE(window.errorDetails[0].find("x.~"), std::string::npos) << window.errorDetails[0];
}

}  // namespace
}  // namespace ombrix
