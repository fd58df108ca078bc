#include "engine/strip_pass.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/line_preparation.h"
#include "support/reference_strip.h"

namespace ombrix {
namespace {

using Lines = std::vector<std::string>;

Lines RunPass(const Lines& remove, const Lines& empty, bool nbsp, const Lines& document) {
  TagSet set;
  for (const auto& r : remove) set.Add(r);
  StripPass pass(set, empty);
  Lines out;
  std::string_view line;
  for (const auto& d : document)
    if (pass.Feed(d, nbsp, line)) out.emplace_back(line);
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

TEST(StripPass, CleansJoinsAndDropsLines) {
  const PassCase cases[] = {
      {{}, {}, false, {"a<!--b-->c"}, {"a<!-- b -->c"}},
      {{}, {}, false, {"    <p>  two  spaces"}, {" <p> two spaces"}},
      {{}, {}, false, {"x > y"}, {"x> y"}},
      {{}, {}, false, {"a   >b"}, {"a>b"}},
      {{}, {"font"}, false, {"<font color=red>Hi</font>"}, {"<font>Hi</font>"}},
      {{}, {"b"}, false, {"</b>"}, {"</b>"}},
      {{}, {"br"}, false, {"a<br/>b"}, {"a</br>b"}},
      {{}, {"br"}, false, {"a<br />b"}, {"a<br>b"}},
      {{}, {"p"}, false, {"<p align=center>"}, {"<p>"}},
      {{"font"}, {}, false, {"<font color=red>Hi</font>"}, {"Hi "}},
      {{"br"}, {}, false, {"<br>"}, {}},
      {{"b"}, {}, false, {" <b> <b> "}, {"   "}},
      {{}, {"a"}, false, {"Go <a href=x", "title=y>here</a>"}, {"Go <a>here</a>"}},
      {{}, {"td"}, false, {"<td", "width=5", "height=3>x"}, {"<td>x"}},
      {{}, {"a"}, false, {"first", "<a href=x"}, {"first"}},
      {{"font"}, {}, false, {"a<font", "color=red>b"}, {"a ", "b"}},
      {{"<!--"}, {}, false, {"x<!-- start", "middle", "end -->y"}, {"x", "y"}},
      {{"<!--"}, {}, false, {"<!-- c -->"}, {}},
      {{"<!--"}, {}, false, {"text<!-- c -->"}, {"text "}},
      {{"<!--"}, {}, false, {"a<!--   b   -->c"}, {"ac"}},
      {{}, {}, false, {"", "   ", " ", "a"}, {"a"}},
      {{}, {}, true, {" &nbsp; "}, {}},
      {{}, {}, false, {" &nbsp; "}, {" &nbsp; "}},
      {{}, {}, true, {"A&NBSP;B&Nbsp;C"}, {"ABC"}},
      {{}, {}, true, {"<b &nbsp;>x"}, {"<b>x"}},
      {{}, {}, true, {"&nb&nbsp;sp;"}, {"&nbsp;"}},
      {{}, {}, false, {std::string("a\0b\xe9", 4)}, {std::string("a\0b\xe9", 4)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.document));
    EXPECT_EQ(RunPass(c.remove, c.empty, c.nbsp, c.document), c.output);
  }
}

TEST(StripPass, HoldsAnOpenEmptiedTagAsPendingText) {
  TagSet set;
  StripPass pass(set, {"a"});
  std::string_view out;
  EXPECT_FALSE(pass.Feed("Go <a href=x", false, out));
  EXPECT_TRUE(pass.State().emptyingTag);
  EXPECT_EQ(pass.PendingLine(), "Go <a  ");
}

// Generated documents of markup fragments through the whole pass, against
// the naive rendering of the same rules.
TEST(StripPass, AgreesWithAStepByStepPassOnGeneratedDocuments) {
  std::mt19937 rng(7);
  const char* pieces[] = {"<",     ">",     "</",   "<!--", "-->", "  ", " ",    "a",     "b",  "&nbsp;",
                          "&NBSP", "<a",    "<b>",  "<!-",  "x",   "=",  "\r",   "<br/>", "-",  "<td width=5>",
                          "<p",    "font>", "\t",   "/",    "!",   "-->x"};
  const Lines lists[] = {{}, {"a"}, {"b", "<!--"}, {"<!--"}, {""}, {"TD", "p", "br"}, {"font", "a", "b"}};
  for (int doc = 0; doc < 2000; ++doc) {
    const Lines& remove = lists[rng() % std::size(lists)];
    const Lines& empty = lists[rng() % std::size(lists)];
    const bool nbsp = rng() % 2;
    Lines document(rng() % 6);
    for (auto& line : document)
      for (int k = rng() % 12; k > 0; --k) line += pieces[rng() % std::size(pieces)];
    SCOPED_TRACE(testing::PrintToString(document));
    ASSERT_EQ(RunPass(remove, empty, nbsp, document), test::ReferenceStripPass(document, remove, empty, nbsp));
  }
}

}  // namespace
}  // namespace ombrix
