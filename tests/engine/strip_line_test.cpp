/*
 * Tests LineFilter::StripLine, which strips one line and carries a ScanState for a comment, a
 * removed tag or an emptied tag left open at the line's end. Each table case sets up a single
 * state, strips one line with its own Remove and Empty lists, and checks both the text and the
 * state it leaves. A randomized test feeds four-line documents through the filter and through a
 * step-by-step reference, carrying both states from line to line and comparing every flag. The
 * filter leaves a padding space before an emptied tag's ">" and after text cut at a removed tag.
 */
#include "engine/strip_line.h"

#include <gtest/gtest.h>

#include <random>
#include <span>

#include "support/reference_strip.h"

namespace ombrix {
namespace {

using List = std::vector<std::string>;

// Names the four states a case can start or end in; at most one ScanState flag stands for each.
enum class St { Clear, InComment, SkippingTag, EmptyingTag };

ScanState Make(St st) {
  ScanState s;
  s.inComment = st == St::InComment;
  s.skippingTag = st == St::SkippingTag;
  s.emptyingTag = st == St::EmptyingTag;
  return s;
}

// Returns St(-1) when more than one flag is set, so no expected state can match it and such a case
// fails.
St Read(const ScanState& s) {
  if (s.inComment + s.skippingTag + s.emptyingTag > 1) return St(-1);
  return s.inComment ? St::InComment : s.skippingTag ? St::SkippingTag : s.emptyingTag ? St::EmptyingTag : St::Clear;
}

// Before is the state the line starts in and after the state it must leave.
struct FilterCase {
  List remove, empty;
  St before;
  std::string line, result;
  St after;
};

// Copies the filter's state back into the caller's state, so repeated calls carry state from line
// to line as in the randomized test.
std::string Filter(const List& remove, const List& empty, ScanState& state, const std::string& line) {
  LineFilter filter(TagSetup{{}, remove, empty});
  filter.state = state;
  std::string result;
  filter.StripLine(line, result);
  state = filter.state;
  return result;
}

// Each case runs from its own state; the result and the state after count.
void ExpectResults(std::span<const FilterCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    // Every case starts from a fresh state built from its own before value, not from the previous
    // case.
    ScanState state = Make(c.before);
    EXPECT_EQ(Filter(c.remove, c.empty, state, c.line), c.result);
    EXPECT_EQ(Read(state), c.after);
  }
}

constexpr St C = St::Clear, IC = St::InComment, ST = St::SkippingTag, ET = St::EmptyingTag;

// An emptied tag keeps only its name: "<font color=red>" becomes "<font >". A removed tag open at
// the line's end leaves "a " and SkippingTag, and the next line drops text up to its ">". An empty
// name in Remove makes "a < b" open a removed tag.
TEST(LineFilter, RemovesEmptiesAndCopiesAsTheRulesSay) {
  const FilterCase cases[] = {
      {{}, {}, C, "<p class=x>Hello</p>", "<p class=x>Hello</p>", C},
      {{"font"}, {}, C, "<font color=red>Hi</font> there", "Hi there", C},
      {{"font"}, {}, C, "<font color=red>Hi</font>", "Hi", C},
      {{}, {"font"}, C, "<font color=red>Hi</font>", "<font >Hi</font >", C},
      {{}, {"font"}, C, "<FONT size=2>x</FONT>", "<FONT >x</FONT >", C},
      {{}, {"b"}, C, "</b>", "</b >", C},
      {{}, {"br"}, C, "a<br/>b", "a<br/ >b", C},
      {{}, {"br"}, C, "a<br />b", "a<br >b", C},
      {{"b", "i"}, {}, C, "<b><i>x</i></b>", "x", C},
      {{"b"}, {"td"}, C, "<b><td width=5>x", "<td >x", C},
      {{"b"}, {"td"}, C, "<td width=5><b>x", "<td >x", C},
      {{"b"}, {}, C, "<B>x</B>", "x", C},
      {{"b"}, {}, C, "<a title='<b>'>", "<a title=''>", C},
      {{"<!--"}, {}, C, "a<!-- note -->b", "ab", C},
      {{"<!--"}, {}, C, "x<!-- start", "x", IC},
      {{"<!--"}, {}, IC, "middle", "", IC},
      {{"<!--"}, {}, IC, "end -->y", "y", C},
      {{}, {}, C, "a<!-- b -->c", "a<!-- b -->c", C},
      {{"<!--", "b"}, {}, C, "<!-- c --><b>x", "x", C},
      {{"b"}, {}, C, "<!-- <b>x</b> -->", "<!-- x -->", C},
      {{"<!--"}, {}, C, "x<!-y", "x<!-y", C},
      {{}, {"a"}, C, "Go <a href=x", "Go <a  ", ET},
      {{}, {"a"}, ET, "title=y>here</a>", ">here</a >", C},
      {{}, {"td"}, ET, "width=5", " ", ET},
      {{"font"}, {}, C, "a<font", "a ", ST},
      {{"font"}, {}, ST, "color=red>b", "b", C},
      {{"b"}, {"td"}, ST, "<td width=5>x", "x", C},
      {{"b"}, {"td"}, ET, "<b>x", ">x", C},
      {{"b"}, {"b"}, C, "<b>x</b>", "x", C},
      {{""}, {}, C, "a < b", "a  ", ST},
      {{}, {}, C, "a < b", "a < b", C},
      {{"!DOCTYPE"}, {}, C, "<!DOCTYPE html>", "", C},
      {{}, {}, C, "", "", C},
      {{}, {}, C, "ab\r", "ab", C},
      {{"b"}, {}, C, "<b\r", "<b", C},
  };
  ExpectResults(cases);
}

// What follows a removed tag or comment is examined like any text, a
// self-closing slash stays a self-closing slash, the Remove list wins, and
// only a whole "<!--" opens a comment.
TEST(LineFilter, ExaminesWhatFollowsARemovedTagAndKeepsMarkupWhole) {
  // Self-closing slashes move after the name, so "<b/r>" with br emptied reads as "<br/ >". Remove
  // wins over Empty for the same name. "<!-" alone opens no comment, so "a<!- b -->c" stays whole.
  const FilterCase cases[] = {
      {{"center", "font"}, {}, C, "<CENTER><FONT size=2>x</FONT></CENTER>", "x", C},
      {{"<!--", "b"}, {}, C, "<!-- c --><b>x</b>", "x", C},
      {{"<!--", "b"}, {}, C, "<b><!-- c -->x", "x", C},
      {{"font"}, {}, C, "Hi <font>", "Hi ", C},
      {{"font"}, {"p"}, C, "<font><p align=left>", "<p >", C},
      {{"b"}, {}, ST, "x><b>y", "y", C},
      {{"<!--"}, {}, IC, "end --><!-- again", "", IC},
      {{"b"}, {}, C, "a<b", "a ", ST},
      {{}, {"td"}, C, "<td", "<td  ", ET},
      {{}, {"b"}, C, "</b class=x>", "</b >", C},
      {{}, {"br"}, C, "<br/>", "<br/ >", C},
      {{}, {"br"}, C, "<BR/ class=x>", "<BR/ >", C},
      {{}, {"br"}, C, "<b/r>", "<br/ >", C},
      {{}, {"br"}, C, "<//br//>", "</br/ >", C},
      {{}, {""}, C, "</>", "</ >", C},
      {{"b"}, {"b"}, C, "<b class=x>y</b>", "y", C},
      {{"b"}, {"b", "i"}, C, "<i><b>x", "<i >x", C},
      {{"<!--"}, {}, C, "if (a<!-b) f();", "if (a<!-b) f();", C},
      {{"<!--", "!-b"}, {}, C, "a<!-b>c", "ac", C},
      {{"<!--"}, {}, C, "a<!- b -->c", "a<!- b -->c", C},
  };
  ExpectResults(cases);
}

// The filter skips whole runs at once; a generated corpus of markup-heavy
// lines, carried from line to line, must give exactly what a step-by-step
// scan gives.
TEST(LineFilter, AgreesWithAStepByStepScan) {
  // A fixed seed makes a failing document come back on every run.
  std::mt19937 rng(20261216);
  // Markup characters repeat to favor tags, and CR and LF appear inside lines, not only at their
  // ends.
  const std::string alphabet = "<<<>>/!--  abB\r\n=x";
  const List names[] = {{}, {"a"}, {"b", "<!--"}, {"<!--"}, {""}, {"A", "x", "!-"}, {"ab"}, {"a", "b", "!-"}};
  // 3000 documents of four lines, each 0 to 23 characters long, with Remove and Empty drawn
  // separately from the same lists.
  for (int doc = 0; doc < 3000; ++doc) {
    const List& remove = names[rng() % std::size(names)];
    const List& empty = names[rng() % std::size(names)];
    // Both states start clear and are never reset between the four lines, so a state one line
    // leaves open is tested on the next.
    ScanState fast, slow;
    for (int line = 0; line < 4; ++line) {
      std::string text(rng() % 24, ' ');
      for (char& ch : text) ch = alphabet[rng() % alphabet.size()];
      SCOPED_TRACE(testing::PrintToString(text));
      // Asserts stop at the first difference, and the trace shows the line that caused it.
      ASSERT_EQ(Filter(remove, empty, fast, text), test::ReferenceStripLine(text, slow, remove, empty));
      ASSERT_EQ(fast.inComment, slow.inComment);
      ASSERT_EQ(fast.skippingTag, slow.skippingTag);
      ASSERT_EQ(fast.emptyingTag, slow.emptyingTag);
    }
  }
}

}  // namespace
}  // namespace ombrix
