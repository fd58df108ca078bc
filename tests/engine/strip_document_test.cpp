/*
 * Tests StripLines, which strips a whole document through a TagSetup and reports progress to an
 * observer. The pass yields to the observer after every hundredth line and reports each line's
 * number as it is done. A stop set during a yield ends the pass one line later, and an optional
 * counter says how many lines were read. The setup is read as the pass goes, so a change made in a
 * yield applies from the next line.
 */
#include "engine/strip_document.h"

#include <gtest/gtest.h>

#include "support/recording_observer.h"

namespace ombrix {
namespace {

using test::RecordingObserver;
using Names = std::vector<std::string>;

class StripDocumentTest : public ::testing::Test {
 protected:
  // Passes the fixture's setup and observer by reference, so a test that edits either before
  // calling, or inside a yield, changes how this strip runs.
  Names Strip(const Names& lines) { return StripLines(lines, setup, observer); }
  static Names Lines(int count, const std::string& text = "line ") {
    Names lines;
    for (int i = 1; i <= count; ++i) lines.push_back(text + std::to_string(i));
    return lines;
  }

  TagSetup setup;
  RecordingObserver observer;
};

TEST_F(StripDocumentTest, YieldsAfterEveryHundredthLineAndReportsEveryLine) {
  std::size_t reportedAtYield = 0;
  observer.onYield = [&](RecordingObserver& o) { reportedAtYield = o.linesDone.size(); };
  EXPECT_EQ(Strip(Lines(100)).size(), 100u);
  EXPECT_EQ(observer.yields, 1);
  EXPECT_EQ(reportedAtYield, 99u);  // the yield comes before the 100th line is reported
  ASSERT_EQ(observer.linesDone.size(), 100u);
  EXPECT_EQ(observer.linesDone.front(), 1u);
  EXPECT_EQ(observer.linesDone.back(), 100u);
  EXPECT_TRUE(observer.statusTexts.empty());
}

TEST_F(StripDocumentTest, AStopInTheYieldEndsOneLineLaterAndSaysHowFarItRead) {
  std::size_t read = 0;
  // With no stop, the counter reaches the full count of 150.
  EXPECT_EQ(StripLines(Lines(150), setup, observer, &read).size(), 150u);
  EXPECT_EQ(read, 150u);

  observer.onYield = [](RecordingObserver& o) { o.stop = true; };
  const Names out = StripLines(Lines(250), setup, observer, &read);
  ASSERT_EQ(out.size(), 101u);
  EXPECT_EQ(out.back(), "line 101");
  EXPECT_EQ(read, 101u);
  EXPECT_EQ(observer.linesDone.back(), 100u);
}

TEST_F(StripDocumentTest, UsesTheSetupLists) {
  // FONT is removed, P keeps its name but loses its attributes, and the nbsp flag drops "&nbsp;",
  // so "<p align=center>&nbsp;y" becomes "<p>y".
  setup.remove = {"font", "FONT", "<!--"};
  setup.empty = {"P"};
  setup.removeNbsp = true;
  EXPECT_EQ(Strip({"<FONT size=2>x</FONT>", "<p align=center>&nbsp;y"}), (Names{"x", "<p>y"}));
}

TEST_F(StripDocumentTest, TheNbspOptionCountsFromTheLineAfterItChanged) {
  observer.onYield = [this](RecordingObserver&) { setup.removeNbsp = true; };
  const Names out = Strip(Lines(150, "a&nbsp;"));
  ASSERT_EQ(out.size(), 150u);
  EXPECT_EQ(out[99], "a&nbsp;100");
  EXPECT_EQ(out[100], "a101");
}

TEST_F(StripDocumentTest, AnEmptiedTagStillOpenAtTheEndIsWrittenAsTheLastLine) {
  setup.empty = {"A"};
  // "title=y" lies inside the emptied A and adds nothing, so the pending "Go <a " is written when
  // the document ends.
  EXPECT_EQ(Strip({"first", "Go <a href=x", "title=y"}), (Names{"first", "Go <a "}));
}

TEST_F(StripDocumentTest, AnEmptyDocumentReportsNothing) {
  EXPECT_TRUE(Strip({}).empty());
  EXPECT_EQ(observer.yields, 0);
  EXPECT_TRUE(observer.linesDone.empty());
}

}  // namespace
}  // namespace ombrix
