#include "harvest/collect_tags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "common/document_lines.h"
#include "common/error.h"
#include "engine/line_preparation.h"
#include "support/recording_observer.h"
#include "support/reference_harvest.h"
#include "support/temp_dir.h"

namespace ombrix {
namespace {

using namespace std::string_literals;
using Names = std::vector<std::string>;

std::string Joined(const Names& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

class CollectTagsTest : public test::TempDirTest {
 protected:
  // Harvests `bytes` written to a file and returns the names collected.
  Names Harvest(const std::string& bytes) {
    WriteBytes("page.html", bytes);
    return CollectTags(Path("page.html"), lists, observer);
  }

  TagSetup lists;
  test::RecordingObserver observer;
};

struct HarvestCase {
  Names lines;
  Names names;  // in any order
};

void PrintTo(const HarvestCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.lines); }

class HarvestTable : public CollectTagsTest, public ::testing::WithParamInterface<HarvestCase> {};

TEST_P(HarvestTable, CollectsTheNamesOfTheFile) {
  Names got = Harvest(Joined(GetParam().lines));
  Names want = GetParam().names;
  std::ranges::sort(got);
  std::ranges::sort(want);
  EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HarvestTable,
    ::testing::Values(
        HarvestCase{{"<b>x</b>"}, {"B"}}, HarvestCase{{"<TD Class=x>", "<td>"}, {"TD"}},
        HarvestCase{{"<a href=x>", "</A>", "<!--c-->", "<!DOCTYPE html>"}, {"A", "<!--", "!DOCTYPE"}},
        HarvestCase{{"<br/>", "<br />", "<h1 >t</h1 >"}, {"BR", "H1"}}, HarvestCase{{"<a <b>"}, {"A", "B"}},
        // A "<" inside an open tag drops it before it has a name.
        HarvestCase{{"<ab<c>"}, {"C"}},
        // A line break ends a name, also through an empty line.
        HarvestCase{{"<a", "href=x>"}, {"A"}}, HarvestCase{{"<ul", "", "class=x>"}, {"UL"}},
        HarvestCase{{"<p", "<b>"}, {"P", "B"}},
        // Nothing inside a comment is collected; "<!--" arrives at its end.
        HarvestCase{{"<b>x", "<!-- y", "<i>", "-->", "<u>"}, {"B", "<!--", "U"}}, HarvestCase{{"<!-- x", "<b>"}, {}},
        // Prepared to "<!-- >", which does not end the comment.
        HarvestCase{{"<!-->", "<b>", "-->", "<i>"}, {"<!--", "I"}},
        // Only a whole "<!--" opens a comment: "<!-" is a tag like any other.
        HarvestCase{{"<!- x>", "<b>"}, {"!-", "B"}},
        HarvestCase{{"<script>if (a<!-b) f();</script>", "<p>"}, {"SCRIPT", "!-B)", "P"}},
        // The empty name, and names taken again while the one taken is empty.
        HarvestCase{{"<>"}, {""}}, HarvestCase{{"a < b"}, {""}}, HarvestCase{{"a < b", "c"}, {"", "B"}},
        HarvestCase{{"x <", "b>"}, {"", "B"}}, HarvestCase{{"<script>if (a<b) x();</script>"}, {"SCRIPT", "B)"}},
        HarvestCase{{"<td\tclass=x>"}, {"TD\tCLASS=X"}}, HarvestCase{{"<<--"}, {"<--"}},
        // The tag's text runs on into the comment.
        HarvestCase{{"<a<!-- c -->b>"}, {"A!--", "<!--"}}, HarvestCase{{"<\xe9t\xe9 x>"}, {"\xe9T\xe9"}}));

TEST_F(CollectTagsTest, ReadsLinesByTheirOwnBreaksUpToANul) {
  EXPECT_EQ(Harvest("<a\r<b\r\n<i\n<u>\0<s>\n"s), (Names{"A", "B", "I", "U"}));
  EXPECT_EQ(observer.statusTexts, Names{"Total Lines : 4"});
}

TEST_F(CollectTagsTest, StartsFromTheThreeLists) {
  lists = {{"x"}, {"B", "FONT"}, {"X"}};
  EXPECT_EQ(Harvest("<b><font><p>"), (Names{"B", "FONT", "P", "x"}));
}

TEST_F(CollectTagsTest, ReportsProgressAndYieldsEveryHundredLines) {
  Names lines(250, "<p>");
  Harvest(Joined(lines));
  EXPECT_EQ(observer.statusTexts, Names{"Total Lines : 250"});
  ASSERT_EQ(observer.linesDone.size(), 250u);
  EXPECT_EQ(observer.linesDone.front(), 1u);
  EXPECT_EQ(observer.linesDone.back(), 250u);
  EXPECT_EQ(observer.yields, 2);
}

TEST_F(CollectTagsTest, EmptyFileSetsOnlyTheLineCount) {
  EXPECT_EQ(Harvest(""), Names{});
  EXPECT_EQ(observer.statusTexts, Names{"Total Lines : 0"});
  EXPECT_TRUE(observer.linesDone.empty());
  EXPECT_EQ(observer.yields, 0);
}

TEST_F(CollectTagsTest, StopInTheYieldEndsAfterTheNextLine) {
  Names lines;
  for (int i = 1; i <= 1000; ++i) lines.push_back("<t" + std::to_string(i) + ">");
  observer.onYield = [](test::RecordingObserver& o) { o.stop = true; };
  const Names got = Harvest(Joined(lines));
  EXPECT_EQ(got.size(), 101u);
  EXPECT_TRUE(std::ranges::find(got, "T101") != got.end());
  EXPECT_EQ(observer.yields, 1);
  EXPECT_EQ(observer.linesDone.back(), 100u);
}

TEST_F(CollectTagsTest, UnreadableFileFailsBeforeAnyReport) {
  lists.remove = {"FONT"};
  const std::string missing = Path("missing.html");
  try {
    CollectTags(missing, lists, observer);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
  }
  EXPECT_TRUE(observer.statusTexts.empty());
  EXPECT_TRUE(observer.linesDone.empty());
}

TEST(HarvestPass, AgreesWithThePlainScanOnRandomLines) {
  std::mt19937 random(11);
  const std::string alphabet = "<<>>!--  abB/\tx";
  for (int doc = 0; doc < 2000; ++doc) {
    HarvestPass pass;
    test::PlainHarvestScan plain;
    for (int n = 0; n < 8; ++n) {
      std::string line(random() % 30, ' ');
      for (char& c : line) c = alphabet[random() % alphabet.size()];
      pass.CollectTagsFromLine(line);
      plain.Line(line);
      ASSERT_EQ(std::tie(pass.InTag, pass.InComment, pass.TagName, pass.RawTag),
                std::tie(plain.inTag, plain.inComment, plain.tagName, plain.rawTag))
          << ::testing::PrintToString(line);
    }
    EXPECT_EQ(pass.Found().Names(), plain.names.Names());
  }
}

// A reader that cuts long lines into pieces, and the pass over the pieces,
// find what the pass over the whole lines finds.
TEST(HarvestPass, LinesInPiecesHarvestAsWholeLines) {
  std::mt19937 random(13);
  const std::string bits[] = {"<",       ">",  "</",   "<!--", "-->", "  ", " ", "a",  "b",    "<b>",
                              "<i x=1>", "<p", "</p>", "><",   ">a",  "-",  "!", "\n", "\r\n", "<a href=u t=v>",
                              "\0"s};
  for (int doc = 0; doc < 600; ++doc) {
    std::string text;
    for (int k = random() % 60; k > 0; --k) text += bits[random() % std::size(bits)];
    TagCounts wantCounts;
    AttributeCounts wantAttributes;
    HarvestPass whole({}, &wantCounts, &wantAttributes);
    std::string scratch;
    for (const auto& line : SplitLines(text, true)) whole.CollectTagsFromLine(PrepareLine(line, scratch));
    for (const std::size_t limit : {1, 3, 16}) {
      SCOPED_TRACE(testing::PrintToString(text) + " in pieces of " + std::to_string(limit));
      LineReader reader(
          [&text, pos = std::size_t{0}](char* buf, std::size_t cap) mutable {
            const std::size_t n = std::min({cap, std::size_t{7}, text.size() - pos});
            std::memcpy(buf, text.data() + pos, n);
            pos += n;
            return n;
          },
          true, 16);
      reader.SplitLongLines(limit);
      TagCounts counts;
      AttributeCounts attributes;
      PassObserver quiet;
      EXPECT_EQ(CollectTags(reader, TagSetup{}, quiet, &counts, &attributes), whole.Found().Names());
      EXPECT_EQ(counts, wantCounts);
      EXPECT_EQ(attributes, wantAttributes);
    }
  }
}

TEST(HarvestPass, CarriesTheOpenTagFromLineToLine) {
  HarvestPass pass;
  pass.CollectTagsFromLine("<a href");
  EXPECT_TRUE(pass.InTag);
  EXPECT_EQ(pass.TagName, "A");
  EXPECT_EQ(pass.RawTag, "a href");
  pass.CollectTagsFromLine("=x><!-- c");
  EXPECT_FALSE(pass.InTag);
  EXPECT_TRUE(pass.InComment);
  EXPECT_EQ(pass.RawTag, "");
}

}  // namespace
}  // namespace ombrix
