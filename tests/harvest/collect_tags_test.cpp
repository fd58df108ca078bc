#include "harvest/collect_tags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "common/document_lines.h"
#include "common/error.h"
#include "support/recording_observer.h"
#include "support/reference_harvest.h"
#include "support/reference_strip.h"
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

// The pass over raw lines against the plain scan over the lines the
// reference preparation gives: the same state after every line, and in the
// end the same names, counts and attributes.
TEST(HarvestPass, AgreesWithThePlainScanOnRandomLines) {
  std::mt19937 random(11);
  const std::string alphabet = "<<>>!--  abB/\tx=\"'";
  for (int doc = 0; doc < 3000; ++doc) {
    TagCounts counts;
    AttributeCounts attributes;
    HarvestPass pass({}, &counts, &attributes);
    test::PlainHarvestScan plain;
    for (int n = 0; n < 8; ++n) {
      std::string line(random() % 30, ' ');
      for (char& c : line) c = alphabet[random() % alphabet.size()];
      pass.CollectTagsFromLine(line);
      plain.Line(test::ReferencePrepareLine(line));
      ASSERT_EQ(std::make_tuple(pass.InTag, pass.InComment, pass.TagName, pass.PendingName()),
                std::make_tuple(plain.inTag, plain.inComment, plain.tagName, plain.PendingName()))
          << ::testing::PrintToString(line);
    }
    EXPECT_EQ(pass.Found().Names(), plain.names.Names());
    EXPECT_EQ(counts, plain.counts);
    EXPECT_EQ(attributes, plain.attributes);
  }
}

// Harvests `text` by the blocks of `read`, counting.
struct Streamed {
  Names names;
  TagCounts counts;
  AttributeCounts attributes;
};
Streamed HarvestInReads(const std::string& text, std::vector<std::size_t> cuts) {
  cuts.push_back(text.size());
  Streamed got;
  std::size_t pos = 0, next = 0;
  got.names = HarvestStream(
      [&](char* buf, std::size_t cap) {
        // Each read stops at the next cut; at the end, nothing more.
        if (pos == text.size()) return std::size_t{0};
        while (next < cuts.size() && cuts[next] <= pos) ++next;
        const std::size_t n = std::min({cap, cuts[next] - pos, text.size() - pos});
        std::memcpy(buf, text.data() + pos, n);
        pos += n;
        return n;
      },
      TagSetup{}, &got.counts, &got.attributes);
  return got;
}

// The whole text by the plain scan, over its lines up to a NUL.
test::PlainHarvestScan PlainOver(const std::string& text) {
  test::PlainHarvestScan plain;
  for (const auto& line : SplitLines(text, true)) plain.Line(test::ReferencePrepareLine(line));
  return plain;
}

void ExpectLikePlain(const Streamed& got, const test::PlainHarvestScan& plain) {
  EXPECT_EQ(got.names, plain.names.Names());
  EXPECT_EQ(got.counts, plain.counts);
  EXPECT_EQ(got.attributes, plain.attributes);
}

// Lines cut into pieces by a reader, and text read in blocks cut anywhere
// (inside a name, a "<!--", a "-->", a CR LF, a run of spaces), find what the
// plain scan over whole lines finds.
TEST(HarvestPass, TextCutAnywhereHarvestsAsWholeLines) {
  std::mt19937 random(13);
  const std::string bits[] = {"<",
                              ">",
                              "</",
                              "<!--",
                              "-->",
                              "  ",
                              " ",
                              "a",
                              "b",
                              "<b>",
                              "<i x=1>",
                              "<p",
                              "</p>",
                              "><",
                              ">a",
                              "-",
                              "!",
                              "\n",
                              "\r\n",
                              "<a href=u t=v>",
                              "\r",
                              "\0"s,
                              "<tablE class='x y' >",
                              "<!-->",
                              "<<--"};
  for (int doc = 0; doc < 600; ++doc) {
    std::string text;
    for (int k = random() % 60; k > 0; --k) text += bits[random() % std::size(bits)];
    const test::PlainHarvestScan plain = PlainOver(text);
    SCOPED_TRACE(testing::PrintToString(text));
    for (const std::size_t limit : {1, 3, 16}) {
      LineReader reader(
          [&text, pos = std::size_t{0}](char* buf, std::size_t cap) mutable {
            const std::size_t n = std::min({cap, std::size_t{7}, text.size() - pos});
            std::memcpy(buf, text.data() + pos, n);
            pos += n;
            return n;
          },
          true, 16);
      reader.SplitLongLines(limit);
      Streamed got;
      PassObserver quiet;
      got.names = CollectTags(reader, TagSetup{}, quiet, &got.counts, &got.attributes);
      ExpectLikePlain(got, plain);
    }
    std::vector<std::size_t> cuts;
    for (std::size_t at = random() % 5; at < text.size(); at += 1 + random() % 5) cuts.push_back(at);
    ExpectLikePlain(HarvestInReads(text, cuts), plain);
  }
}

// Every place a read can end, in and around each of the markers.
TEST(HarvestPass, AReadMayEndAtAnyByte) {
  const std::string text =
      "<html>\r\n<TABLE  class=x\r\n  width=1><!-- a <b> --><tr><td\r\n>x</td><br/><a\rhref=y>"
      "<!---->z<!-->q-->\n<p <!-- c -->d><<--<  x>\r\n<custom-tag a=b>< >";
  const test::PlainHarvestScan plain = PlainOver(text);
  ASSERT_FALSE(plain.attributes.empty());
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    ExpectLikePlain(HarvestInReads(text, {cut}), plain);
  }
}

// A start tag whose attributes run over many lines, each of them long:
// named once, its attributes counted, and nothing of its text kept but
// what a name needs.
TEST(HarvestPass, ATagOverManyLongLinesIsNamedOnceAndCounted) {
  std::string text = "<p class=x\n";
  for (int k = 0; k < 3000; ++k) {
    text.append(200, static_cast<char>('a' + k % 3));
    text += " v='1 2'\n";
  }
  text += ">text</p><P>";
  const test::PlainHarvestScan plain = PlainOver(text);
  const Streamed got = HarvestInReads(text, {});
  ExpectLikePlain(got, plain);
  EXPECT_EQ(got.counts, (TagCounts{{"P", 3}}));
  EXPECT_EQ(got.attributes.at("P\t" + std::string(200, 'a')), 1000u);
  EXPECT_EQ(got.attributes.at("P\tv"), 3000u);
}

// The one place the harvest bounds what it keeps: a name that would be
// longer than the limit is cut there.
TEST(HarvestPass, ANameIsCutAtTheLimit) {
  const std::size_t limit = HarvestPass::kNameLimit;
  const std::string longName(limit + 100, 'x');
  // The second tag takes its name again in the comment, from all it holds.
  const Streamed got = HarvestInReads("<" + longName + ">\n<a " + longName + " <!-- -->>", {});
  EXPECT_EQ(got.names, (Names{"<!--", "A", "A" + std::string(limit - 1, 'X'), std::string(limit, 'X')}));
}

TEST(HarvestPass, CarriesTheOpenTagFromLineToLine) {
  HarvestPass pass;
  pass.CollectTagsFromLine("<a  href");
  EXPECT_TRUE(pass.InTag);
  EXPECT_EQ(pass.TagName, "A");
  EXPECT_EQ(pass.PendingName(), "AHREF");
  pass.CollectTagsFromLine("=x><!-- c");
  EXPECT_FALSE(pass.InTag);
  EXPECT_TRUE(pass.InComment);
  EXPECT_EQ(pass.PendingName(), "");
}

}  // namespace
}  // namespace ombrix
