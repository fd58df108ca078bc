#include "engine/strip_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <span>

#include "common/document_lines.h"
#include "engine/line_preparation.h"
#include "support/reference_strip.h"
#include "support/text_source.h"

namespace ombrix {
namespace {

using Lines = std::vector<std::string>;

Lines RunPass(const Lines& remove, const Lines& empty, bool nbsp, const Lines& document) {
  StripPass pass(TagSetup{{}, remove, empty});
  Lines out;
  std::string_view line;
  for (const auto& d : document)
    if (pass.Feed(d, nbsp, line)) out.emplace_back(line);
  if (pass.Finish(line)) out.emplace_back(line);
  return out;
}

TEST(LinePreparation, SpacesCommentMarkersAndShrinksRuns) {
  const std::pair<std::string, std::string> cases[] = {
      {"a<!--b-->c", "a<!-- b -->c"},
      {"<!---->", "<!-- -->"},
      {"<!-->", "<!-- >"},
      {"<!--->", "<!-- ->"},
      {"    <p>  two  spaces", " <p> two spaces"},
      {"a<!--   b   -->c", "a<!-- b -->c"},
      {"tab\t\tstays", "tab\t\tstays"},
      {"-->--><!--<!--", " --> --><!-- <!-- "},
  };
  for (const auto& [in, out] : cases) {
    std::string scratch;
    EXPECT_EQ(PrepareLine(in, scratch), out) << in;
    EXPECT_EQ(test::ReferencePrepareLine(in), out) << in;
  }
}

struct PassCase {
  Lines remove, empty;
  bool nbsp;
  Lines document, output;
};

void ExpectOutputs(std::span<const PassCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.document));
    EXPECT_EQ(RunPass(c.remove, c.empty, c.nbsp, c.document), c.output);
  }
}

TEST(StripPass, CleansJoinsAndDropsLines) {
  const PassCase cases[] = {
      {{}, {}, false, {"a<!--b-->c"}, {"a<!-- b -->c"}},
      {{}, {}, false, {"    <p>  two  spaces"}, {" <p> two spaces"}},
      {{}, {}, false, {"x > y"}, {"x> y"}},
      {{}, {}, false, {"a   >b"}, {"a>b"}},
      {{}, {"font"}, false, {"<font color=red>Hi</font>"}, {"<font>Hi</font>"}},
      {{}, {"b"}, false, {"</b>"}, {"</b>"}},
      {{}, {"br"}, false, {"a<br/>b"}, {"a<br/>b"}},
      {{}, {"br"}, false, {"a<br />b"}, {"a<br>b"}},
      {{}, {"p"}, false, {"<p align=center>"}, {"<p>"}},
      {{"font"}, {}, false, {"<font color=red>Hi</font>"}, {"Hi"}},
      {{"br"}, {}, false, {"<br>"}, {}},
      {{"b"}, {}, false, {" <b> <b> "}, {}},
      {{}, {"a"}, false, {"Go <a href=x", "title=y>here</a>"}, {"Go <a>here</a>"}},
      {{}, {"td"}, false, {"<td", "width=5", "height=3>x"}, {"<td>x"}},
      {{}, {"a"}, false, {"first", "<a href=x"}, {"first", "<a "}},
      {{"font"}, {}, false, {"a<font", "color=red>b"}, {"a ", "b"}},
      {{"<!--"}, {}, false, {"x<!-- start", "middle", "end -->y"}, {"x", "y"}},
      {{"<!--"}, {}, false, {"<!-- c -->"}, {}},
      {{"<!--"}, {}, false, {"text<!-- c -->"}, {"text"}},
      {{"<!--"}, {}, false, {"a<!--   b   -->c"}, {"ac"}},
      {{}, {}, false, {"", "   ", " ", "a"}, {"a"}},
      {{}, {}, true, {" &nbsp; "}, {}},
      {{}, {}, false, {" &nbsp; "}, {" &nbsp; "}},
      {{}, {}, true, {"A&NBSP;B&Nbsp;C"}, {"ABC"}},
      {{}, {}, true, {"<b &nbsp;>x"}, {"<b>x"}},
      {{}, {}, true, {"&nb&nbsp;sp;"}, {"&nbsp;"}},
      {{}, {}, false, {std::string("a\0b\xe9", 4)}, {std::string("a\0b\xe9", 4)}},
  };
  ExpectOutputs(cases);
}

// What a pass leaves open after its last line.
enum class Open { Nothing, Comment, RemovedTag, EmptiedTag };

Open OpenAfter(const ScanState& s) {
  if (s.inComment + s.skippingTag + s.emptyingTag > 1) return Open(-1);
  return s.inComment     ? Open::Comment
         : s.skippingTag ? Open::RemovedTag
         : s.emptyingTag ? Open::EmptiedTag
                         : Open::Nothing;
}

struct OpenCase {
  Lines remove, empty, document, output;
  Open after;
};

// Each case runs a pass of its own; its output lines and what it leaves
// open count.
void ExpectOutputsAndOpen(std::span<const OpenCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.document));
    StripPass pass(TagSetup{{}, c.remove, c.empty});
    Lines out;
    std::string_view line;
    for (const auto& d : c.document)
      if (pass.Feed(d, false, line)) out.emplace_back(line);
    if (pass.Finish(line)) out.emplace_back(line);
    EXPECT_EQ(out, c.output);
    EXPECT_EQ(OpenAfter(pass.State()), c.after);
  }
}

constexpr Open N = Open::Nothing, IC = Open::Comment, RT = Open::RemovedTag, ET = Open::EmptiedTag;

// A document's first line of "<!--", "<NAME" of a removed tag or "<NAME" of
// an emptied one opens a comment or a tag for the lines after it.
TEST(StripPass, RemovesEmptiesAndCopiesAsTheListsSay) {
  const OpenCase cases[] = {
      {{}, {}, {"<p class=x>Hello</p>"}, {"<p class=x>Hello</p>"}, N},
      {{"font"}, {}, {"<font color=red>Hi</font> there"}, {"Hi there"}, N},
      {{"font"}, {}, {"<font color=red>Hi</font>"}, {"Hi"}, N},
      {{}, {"font"}, {"<font color=red>Hi</font>"}, {"<font>Hi</font>"}, N},
      {{}, {"font"}, {"<FONT size=2>x</FONT>"}, {"<FONT>x</FONT>"}, N},
      {{}, {"b"}, {"</b>"}, {"</b>"}, N},
      {{}, {"br"}, {"a<br/>b"}, {"a<br/>b"}, N},
      {{}, {"br"}, {"a<br />b"}, {"a<br>b"}, N},
      {{"b", "i"}, {}, {"<b><i>x</i></b>"}, {"x"}, N},
      {{"b"}, {"td"}, {"<b><td width=5>x"}, {"<td>x"}, N},
      {{"b"}, {"td"}, {"<td width=5><b>x"}, {"<td>x"}, N},
      {{"b"}, {}, {"<B>x</B>"}, {"x"}, N},
      {{"b"}, {}, {"<a title='<b>'>"}, {"<a title=''>"}, N},
      {{"<!--"}, {}, {"a<!-- note -->b"}, {"ab"}, N},
      {{"<!--"}, {}, {"x<!-- start"}, {"x"}, IC},
      {{"<!--"}, {}, {"<!--", "middle"}, {}, IC},
      {{"<!--"}, {}, {"<!--", "end -->y"}, {"y"}, N},
      {{}, {}, {"a<!-- b -->c"}, {"a<!-- b -->c"}, N},
      {{"<!--", "b"}, {}, {"<!-- c --><b>x"}, {"x"}, N},
      {{"b"}, {}, {"<!-- <b>x</b> -->"}, {"<!-- x -->"}, N},
      {{"<!--"}, {}, {"x<!-y"}, {"x<!-y"}, N},
      {{}, {"a"}, {"Go <a href=x"}, {"Go <a "}, ET},
      {{}, {"a"}, {"<a", "title=y>here</a>"}, {"<a>here</a>"}, N},
      {{}, {"td"}, {"<td", "width=5"}, {"<td "}, ET},
      {{"font"}, {}, {"a<font"}, {"a "}, RT},
      {{"font"}, {}, {"<font", "color=red>b"}, {"b"}, N},
      {{"b"}, {"td"}, {"<b", "<td width=5>x"}, {"x"}, N},
      {{"b"}, {"td"}, {"<td", "<b>x"}, {"<td>x"}, N},
      {{"b"}, {"b"}, {"<b>x</b>"}, {"x"}, N},
      {{""}, {}, {"a < b"}, {"a "}, RT},
      {{}, {}, {"a < b"}, {"a < b"}, N},
      {{"!DOCTYPE"}, {}, {"<!DOCTYPE html>"}, {}, N},
      {{}, {}, {""}, {}, N},
      {{}, {}, {"ab\r"}, {"ab"}, N},
      {{"b"}, {}, {"<b\r"}, {"<b"}, N},
  };
  ExpectOutputsAndOpen(cases);
}

// What follows a removed tag or comment is examined like any text, a
// self-closing slash stays a self-closing slash, the Remove list wins, and
// only a whole "<!--" opens a comment.
TEST(StripPass, ExaminesWhatFollowsARemovedTagAndKeepsMarkupWhole) {
  const OpenCase cases[] = {
      {{"center", "font"}, {}, {"<CENTER><FONT size=2>x</FONT></CENTER>"}, {"x"}, N},
      {{"<!--", "b"}, {}, {"<!-- c --><b>x</b>"}, {"x"}, N},
      {{"<!--", "b"}, {}, {"<b><!-- c -->x"}, {"x"}, N},
      {{"font"}, {}, {"Hi <font>"}, {"Hi "}, N},
      {{"font"}, {"p"}, {"<font><p align=left>"}, {"<p>"}, N},
      {{"b"}, {}, {"<b", "x><b>y"}, {"y"}, N},
      {{"<!--"}, {}, {"<!--", "end --><!-- again"}, {}, IC},
      {{"b"}, {}, {"a<b"}, {"a "}, RT},
      {{}, {"td"}, {"<td"}, {"<td "}, ET},
      {{}, {"b"}, {"</b class=x>"}, {"</b>"}, N},
      {{}, {"br"}, {"<br/>"}, {"<br/>"}, N},
      {{}, {"br"}, {"<BR/ class=x>"}, {"<BR/>"}, N},
      {{}, {"br"}, {"<b/r>"}, {"<br/>"}, N},
      {{}, {"br"}, {"<//br//>"}, {"</br/>"}, N},
      {{}, {""}, {"</>"}, {"</>"}, N},
      {{"b"}, {"b"}, {"<b class=x>y</b>"}, {"y"}, N},
      {{"b"}, {"b", "i"}, {"<i><b>x"}, {"<i>x"}, N},
      {{"<!--"}, {}, {"if (a<!-b) f();"}, {"if (a<!-b) f();"}, N},
      {{"<!--", "!-b"}, {}, {"a<!-b>c"}, {"ac"}, N},
      {{"<!--"}, {}, {"a<!- b -->c"}, {"a<!- b -->c"}, N},
  };
  ExpectOutputsAndOpen(cases);
}

TEST(StripPass, HoldsAnOpenEmptiedTagAsPendingTextAndWritesItAtTheEnd) {
  StripPass pass(TagSetup{{}, {}, {"a"}});
  std::string_view out;
  EXPECT_FALSE(pass.Feed("Go <a href=x", false, out));
  EXPECT_TRUE(pass.State().emptyingTag);
  EXPECT_EQ(pass.PendingLine(), "Go <a ");
  ASSERT_TRUE(pass.Finish(out));
  EXPECT_EQ(out, "Go <a ");
  EXPECT_FALSE(pass.Finish(out));
}

// The text of an emptied tag still open after the last line is cleaned and
// written like any other line.
TEST(StripPass, EndsWithTheTextOfAnEmptiedTagStillOpen) {
  const PassCase cases[] = {
      {{}, {"a"}, false, {"Go <a href=x"}, {"Go <a "}},
      {{}, {"a"}, false, {"x > <a href=x"}, {"x> <a "}},
      {{}, {"td"}, false, {"a", "<td", "width=5"}, {"a", "<td "}},
      {{}, {"a"}, false, {"<a>", "x"}, {"<a>", "x"}},
      {{"font"}, {}, false, {"a", "<font"}, {"a"}},
  };
  ExpectOutputs(cases);
}

// A removed tag leaves nothing behind, not even a padding space at the end
// of its line, and an emptied self-closing tag stays self-closing.
TEST(StripPass, RemovedTagsLeaveNothingAndSelfClosingTagsStaySo) {
  const PassCase cases[] = {
      {{"center", "font"}, {}, false, {"<CENTER><FONT size=2>x</FONT></CENTER>"}, {"x"}},
      {{"<!--", "b"}, {}, false, {"<!-- c --><b>x</b>"}, {"x"}},
      {{"font"}, {}, false, {"Hi <font>"}, {"Hi "}},
      {{"b"}, {"b"}, false, {"<b>x</b>"}, {"x"}},
      {{}, {"br", "hr"}, false, {"a<br/>b<hr />"}, {"a<br/>b<hr>"}},
      {{"<!--"}, {}, false, {"<script>if (a<!-b) f();", "</script>"}, {"<script>if (a<!-b) f();", "</script>"}},
  };
  ExpectOutputs(cases);
}

// Spaces that a removed tag, a removed comment or an "&nbsp;" brings
// together shrink to one, as preparing shrinks them, so a second pass has
// nothing left to change.
TEST(StripPass, SpacesThatRemovalsBringTogetherShrinkToOne) {
  const PassCase cases[] = {
      {{"font"}, {}, false, {"a <font> b", "a <font><font> b"}, {"a b", "a b"}},
      {{"<!--"}, {}, false, {"a <!-- c --> b", "x <!-- c", "-->  y"}, {"a b", "x ", " y"}},
      {{}, {}, true, {"a &nbsp; b", "a &nbsp;&nbsp; b >"}, {"a b", "a b>"}},
      {{}, {"td"}, false, {"x <td", "  width=5  ", " >  y"}, {"x <td> y"}},
      {{"b"}, {}, false, {"<b> <b> <b> x"}, {" x"}},
  };
  ExpectOutputs(cases);
}

// A removed or emptied tag that a line leaves open ends at its first ">" on
// a later line; a "<" or "<!--" before that starts nothing.
TEST(StripPass, ATagOpenAtALineEndEndsAtItsFirstGtWhateverLineItIsOn) {
  const PassCase cases[] = {
      {{"b"}, {"td"}, false, {"<b", "<td width=5>x</td>"}, {"x</td>"}},
      {{"b"}, {"td"}, false, {"<td width=5", "<b>x</td>"}, {"<td>x</td>"}},
      {{"b", "<!--"},
       {},
       false,
       {"<b", "<!-- n -->Important", "More", "<!-- x -->after"},
       {"Important", "More", "after"}},
      {{}, {"a"}, false, {"<a", "<!-- c -->k"}, {"<a>k"}},
  };
  ExpectOutputs(cases);
}

// The pass prepares each line while it filters it: comment markers that
// end a tag's name, a "<!--" whose dashes a "-->" shares, runs of dashes,
// runs of spaces before a ">" or an "&nbsp;", and an emptied tag's lines
// joined.
TEST(StripPass, PreparesEachLineAsItScansIt) {
  const PassCase cases[] = {
      {{}, {"a"}, false, {"<a-->b"}, {"<a>b"}},
      {{"b"}, {}, false, {"<b-->c"}, {"c"}},
      {{}, {"x<!--"}, false, {"<x<!-->y"}, {"<x<!-->y"}},
      {{"<!--"}, {}, false, {"a<!---->b"}, {"ab"}},
      {{}, {}, false, {"a<!---->b", "a  -->b", "--->", "<!--->"}, {"a<!-- -->b", "a -->b", "- -->", "<!-- ->"}},
      {{}, {}, false, {"a------>b", "<!-------->", "x ----- y"}, {"a---- -->b", "<!-- ---- -->", "x ----- y"}},
      {{"<!--"}, {}, false, {"x<!-- a", "-->y"}, {"x", "y"}},
      {{"<!--"}, {}, false, {"x<!-- a <!-->", "b -->c"}, {"x", "c"}},
      {{}, {"p"}, true, {"  <p  class=x  >a  &nbsp;  >"}, {" <p>a>"}},
      {{}, {"td"}, false, {"    <TD", "   WIDTH=5   >x"}, {" <TD>x"}},
  };
  ExpectOutputs(cases);
}

// Tag names at the edges of the scan's quick read, in every case: seven
// and eight bytes, a closing slash before a seven-byte name, names that run
// past sixteen bytes, and names holding ";", "-" or a slash further in.
TEST(StripPass, ReadsNamesOfEveryLengthAlike) {
  const Lines lists[] = {{"caption", "TD", "x;y", "a-b", "blockquote", "sixteenbytesname"}, {}};
  const Lines document = {"<CAPTION x>t</Caption>",
                          "<captions><captio>",
                          "</td><//td><td/><tD;x>",
                          "<x;Y z>&nbsp;<x;y>",
                          "<a-b><A-B c>",
                          "<BlockQuote cite=u>q</blockquote >",
                          "<SixteenBytesName><sixteenbytesnamex>"};
  for (const Lines& remove : lists)
    for (const Lines& empty : lists)
      for (const bool nbsp : {false, true})
        EXPECT_EQ(RunPass(remove, empty, nbsp, document), test::ReferenceStripPass(document, remove, empty, nbsp));
}

std::string StripInPieces(const std::string& document, const TagSetup& setup, std::size_t chunk, std::size_t limit,
                          std::size_t handOutAt);

// Generated documents of markup fragments through the whole pass, against
// the naive rendering of the same rules.
TEST(StripPass, AgreesWithAStepByStepPassOnGeneratedDocuments) {
  std::mt19937 rng(7);
  const char* pieces[] = {"<",     ">",     "</",  "<!--", "-->", "  ",  " ",  "a",     "b", "&nbsp;",
                          "&NBSP", "<a",    "<b>", "<!-",  "x",   "=",   "\r", "<br/>", "-", "<td width=5>",
                          "<p",    "font>", "\t",  "/",    "!",   "-->x", ";",   "p",  "&nbsp", "&amp;"};
  // Tags that follow a removed one, slashes after a name, "<!-" that opens
  // no comment, and a list holding names of the other lists.
  const char* shapes[] = {"<CENTER>", "<FONT size=2>", "</FONT>", "<b/r>", "</b class=x>", "<!-b>", "<p/>"};
  const Lines lists[] = {
      {}, {"a"}, {"b", "<!--"}, {"<!--"}, {""}, {"TD", "p", "br"}, {"font", "a", "b"}, {"center", "FONT", "!-b"}};
  for (int doc = 0; doc < 2000; ++doc) {
    const Lines& remove = lists[rng() % std::size(lists)];
    const Lines& empty = lists[rng() % std::size(lists)];
    const bool nbsp = rng() % 2;
    Lines document(rng() % 6);
    for (auto& line : document)
      for (int k = rng() % 12; k > 0; --k)
        line += rng() % 4 ? pieces[rng() % std::size(pieces)] : shapes[rng() % std::size(shapes)];
    SCOPED_TRACE(testing::PrintToString(document));
    const Lines want = test::ReferenceStripPass(document, remove, empty, nbsp);
    ASSERT_EQ(RunPass(remove, empty, nbsp, document), want);
    // Read from a stream, each line is scanned where the reader holds it,
    // with the next line's bytes after its break instead of padding.
    std::string text, joined;
    // The last line may have no break, and is then followed by what the
    // reader's buffer held before.
    for (const auto& line : document) text += line + (rng() % 2 ? "\n" : "\r\n");
    if (!text.empty() && rng() % 2) text.pop_back();
    for (const auto& line : test::ReferenceStripPass(SplitLines(text), remove, empty, nbsp)) joined += line + "\n";
    const TagSetup setup{{}, remove, empty, nbsp};
    ASSERT_EQ(StripInPieces(text, setup, 1 + rng() % 40, std::size_t{1} << 30, 0), joined);
  }
}

// The text of `document` read `chunk` bytes at a time by a reader that
// cuts lines longer than `limit` into pieces, stripped by a pass that hands
// out parts of long lines early, as one text with LF breaks.
std::string StripInPieces(const std::string& document, const TagSetup& setup, std::size_t chunk, std::size_t limit,
                          std::size_t handOutAt) {
  LineReader reader(test::InSteps(document, chunk), false, chunk);
  reader.SplitLongLines(limit, true);
  StripPass pass(setup, handOutAt);
  std::string out;
  std::string_view text, part;
  while (reader.Next(text)) {
    if (reader.LineGoesOn()) {
      if (pass.FeedPiece(text, setup.removeNbsp, part)) out += part;
    } else if (pass.Feed(text, setup.removeNbsp, part, &reader)) {  // in place, as a stream is stripped
      out += std::string(part) + "\n";
    }
  }
  if (pass.Finish(part)) out += std::string(part) + "\n";
  return out;
}

// Lines cut into pieces anywhere the reader may cut them, within words too,
// and output handed out in parts, give the bytes of the whole lines, with
// every list in use.
TEST(StripPass, LinesInPiecesStripAsWholeLines) {
  std::mt19937 rng(5);
  const char* bits[] = {"<",
                        ">",
                        "</",
                        "<!--",
                        "-->",
                        "  ",
                        " ",
                        "a",
                        "&nbsp;",
                        "&nb",
                        "sp;",
                        "<b>",
                        "<i x=1>",
                        "<p",
                        "<P class=y>",
                        "</p>",
                        "><",
                        ">a",
                        "-",
                        "<script>",
                        "</script>",
                        "<a href=u t=v>",
                        "&nb<b>",
                        "<i>sp;",
                        "<a title='>a' href=\"x>y\">",
                        "\"",
                        "'",
                        "<script>a>b</script>",
                        "<!-- x>y -->",
                        "<a href=\"u\n>v\" t>",
                        "words and 42",
                        "<b size=2 face=arial",
                        "<p width=30 class=abc"};
  TagSetup setups[3];
  setups[0].remove = {"b", "<!--", "i"};
  setups[0].empty = {"p"};
  setups[1].remove = {"i"};
  setups[1].empty = {"P", "b"};
  setups[2] = setups[0];
  setups[2].drop = {"script"};
  setups[2].keepAttributes["A"] = {"href"};
  for (int doc = 0; doc < 600; ++doc) {
    TagSetup setup = setups[rng() % std::size(setups)];
    setup.removeNbsp = rng() % 2;
    std::string document;
    for (int k = rng() % 60; k > 0; --k) document += rng() % 12 ? bits[rng() % std::size(bits)] : "\n";
    document += "</script>";  // no element of the Drop list left open
    Lines lines = SplitLines(document), expected;
    StripPass whole(setup);
    std::string_view line;
    std::string want;
    for (const auto& d : lines)
      if (whole.Feed(d, setup.removeNbsp, line)) want += std::string(line) + "\n";
    if (whole.Finish(line)) want += std::string(line) + "\n";
    for (const std::size_t limit : {1, 2, 5, 16, 40}) {
      SCOPED_TRACE(testing::PrintToString(document) + " in pieces of " + std::to_string(limit));
      ASSERT_EQ(StripInPieces(document, setup, 16, limit, limit % 3), want);
    }
  }
}

// A long line streams through in bounded memory with the Drop list and
// kept attributes in use too: its output comes in parts as its pieces come.
// A long line with no ">" to cut after is cut within a word, which may be
// an attribute's name or unquoted value in a tag that keeps some: the cut
// is no space, so the name or value goes on in the next piece.
TEST(StripPass, AttributesCutWithinAWordGoOnInTheNextPiece) {
  TagSetup setup;
  setup.empty = {"A", "IMG"};
  setup.keepAttributes["A"] = {"href", "title"};
  setup.keepAttributes["IMG"] = {"src"};
  const std::string documents[] = {
      "<a href=abcdefghijklmnop title=qrstuvwxyz>text</a>",
      "<a hreflang=abcdefgh href=ijklmnopqrst>",
      "x <img srcset=abcdef src=ghijklmnop alt=qrstu\nvwxyz> y",
  };
  for (const std::string& document : documents) {
    std::string want;
    StripPass whole(setup);
    std::string_view line;
    for (const auto& d : SplitLines(document))
      if (whole.Feed(d, false, line)) want += std::string(line) + "\n";
    if (whole.Finish(line)) want += std::string(line) + "\n";
    for (std::size_t limit = 1; limit < 30; ++limit) {
      SCOPED_TRACE(document + " in pieces of " + std::to_string(limit));
      EXPECT_EQ(StripInPieces(document, setup, 7, limit, 0), want);
    }
  }
}

TEST(StripPass, LongLinesStreamWithTheRarerPaths) {
  TagSetup setup;
  setup.remove = {"b"};
  setup.drop = {"script"};
  setup.keepAttributes["A"] = {"href"};
  setup.empty = {"a"};
  const std::string piece = "<a href=\"u>v\" name=n>x<b>y</b><script>z>w</script>";
  StripPass pass(setup, 1024);
  std::string_view part;
  std::string out;
  std::string want;
  for (int k = 0; k < 10000; ++k) {
    if (pass.FeedPiece(piece, false, part)) out += part;
    want += "<a href=\"u>v\">xy";
    // Only the last bytes are held back, not the line so far.
    ASSERT_LT(want.size() - out.size(), 4096u) << "piece " << k;
  }
  ASSERT_TRUE(pass.Feed("", false, part));
  out += part;
  EXPECT_EQ(out, want);
}

// Documents of single markup characters, line breaks inside lines
// included, carried from line to line through the whole pass.
TEST(StripPass, AgreesWithAStepByStepPassOnGeneratedCharacters) {
  std::mt19937 rng(20261216);
  const std::string alphabet = "<<<>>/!--  abB\r\n=x";
  const Lines names[] = {{}, {"a"}, {"b", "<!--"}, {"<!--"}, {""}, {"A", "x", "!-"}, {"ab"}, {"a", "b", "!-"}};
  for (int doc = 0; doc < 3000; ++doc) {
    const Lines& remove = names[rng() % std::size(names)];
    const Lines& empty = names[rng() % std::size(names)];
    Lines document(4);
    for (auto& line : document) {
      line.assign(rng() % 24, ' ');
      for (char& ch : line) ch = alphabet[rng() % alphabet.size()];
    }
    SCOPED_TRACE(testing::PrintToString(document));
    ASSERT_EQ(RunPass(remove, empty, false, document), test::ReferenceStripPass(document, remove, empty, false));
  }
}

}  // namespace
}  // namespace ombrix
