#include "engine/strip_document.h"

#include <gtest/gtest.h>

#include "support/fake_window.h"

namespace ombrix {
namespace {

using test::FakeWindow;

class StripDocumentTest : public ::testing::Test {
 protected:
  void Strip() { StripDocument(window, PassFields{running, tagSet}, outputLines); }
  void Lines(int count) {
    for (int i = 1; i <= count; ++i) window.document.push_back("line " + std::to_string(i));
  }

  FakeWindow window;
  bool running = false;
  TagSet tagSet;
  std::vector<std::string> outputLines;
};

TEST_F(StripDocumentTest, YieldsAfterEveryHundredthLineAndReportsEveryLine) {
  Lines(100);
  bool runningDuringYield = false;
  window.onEvents = [&](FakeWindow&) { runningDuringYield = running; };
  Strip();
  EXPECT_EQ(window.yields, 1);
  EXPECT_TRUE(runningDuringYield);
  EXPECT_FALSE(running);
  ASSERT_EQ(window.progressTexts.size(), 100u);
  EXPECT_EQ(window.progressTexts.front(), "Processing Line : 1");
  EXPECT_EQ(window.status[0], "Processing Line : 100");
  EXPECT_EQ(window.document.size(), 100u);
  EXPECT_EQ(window.editorEnabled, (std::vector<bool>{true, false, true}));
}

TEST_F(StripDocumentTest, AStopInTheYieldEndsOneLineLater) {
  Lines(250);
  window.onEvents = [&](FakeWindow&) { running = false; };  // Yes to the stop question
  Strip();
  EXPECT_EQ(window.yields, 1);
  ASSERT_EQ(window.document.size(), 101u);
  EXPECT_EQ(window.document.back(), "line 101");
  EXPECT_EQ(outputLines, window.document);
  EXPECT_EQ(window.status[0], "Processing Line : 100");
  EXPECT_FALSE(running);
}

TEST_F(StripDocumentTest, UsesTheWindowListsAndKeepsTheRemoveSet) {
  window.document = {"<FONT size=2>x</FONT>", "<p align=center>&nbsp;y"};
  window.lists[1] = {"font", "FONT", "<!--"};
  window.lists[2] = {"P"};
  window.nbsp = true;
  Strip();
  EXPECT_EQ(window.document, (std::vector<std::string>{"x", "<p>y"}));
  EXPECT_EQ(tagSet.Names(), (std::vector<std::string>{"<!--", "font"}));
}

TEST_F(StripDocumentTest, AnEmptiedTagStillOpenAtTheEndIsWrittenAsTheLastLine) {
  window.document = {"first", "Go <a href=x", "title=y"};
  window.lists[2] = {"A"};
  Strip();
  EXPECT_EQ(window.document, (std::vector<std::string>{"first", "Go <a   "}));
}

TEST_F(StripDocumentTest, AnEmptyDocumentYieldsNothingAndLeavesThePanel) {
  Strip();
  EXPECT_EQ(window.yields, 0);
  EXPECT_EQ(window.status[0], "Processing Line : ");
  EXPECT_TRUE(window.document.empty());
  EXPECT_FALSE(running);
}

}  // namespace
}  // namespace ombrix
