#include <gtest/gtest.h>

#include <random>

#include "engine/strip_pass.h"
#include "support/reference_strip.h"

namespace ombrix {
namespace {

using Lines = std::vector<std::string>;

struct Result {
  Lines lines;
  std::string open;  // the element never closed, if any
};

Result RunPass(const TagSetup& setup, const Lines& document) {
  StripPass pass(setup);
  Result r;
  std::string_view line;
  for (const auto& d : document)
    if (pass.Feed(d, setup.removeNbsp, line)) r.lines.emplace_back(line);
  if (pass.Finish(line)) r.lines.emplace_back(line);
  r.open = pass.OpenElement();
  return r;
}

TagSetup KeepingAttributes() {
  TagSetup setup;
  setup.empty = {"A", "IMG", "p"};
  setup.keepAttributes = {{"a", {"HREF", "title"}}, {"IMG", {"src", "alt", "width", "height"}}};
  return setup;
}

struct Case {
  Lines document, output;
};

void Expect(const TagSetup& setup, std::initializer_list<Case> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.document));
    const Result r = RunPass(setup, c.document);
    EXPECT_EQ(r.lines, c.output);
    EXPECT_EQ(r.open, "");
    EXPECT_EQ(test::ReferenceStripPass(c.document, setup), c.output);
  }
}

// Kept attributes are written as they stood, in document order, one space
// apart; the others go. Quotes count inside such a tag.
TEST(StripSpecial, AnEmptiedTagKeepsTheAttributesItsSetupNames) {
  Expect(KeepingAttributes(),
         {
             {{"<a href=\"x.html\" class=c title='T'>go</a>"}, {"<a href=\"x.html\" title='T'>go</a>"}},
             {{"<A CLASS=c Href=x.html onclick=\"f()\">"}, {"<A Href=x.html>"}},
             {{"<img alt=\"A > B\" src=i.png width=5 border=0>"}, {"<img alt=\"A > B\" src=i.png width=5>"}},
             {{"<a href=1 HREF=2 title = \"t\">"}, {"<a href=1 title=\"t\">"}},
             {{"<img src=i.png />", "<img src=\"i\"/>x"}, {"<img src=i.png />", "<img src=\"i\" />x"}},
             {{"<a class=x>", "<a>", "</a class=x>"}, {"<a>", "<a>", "</a>"}},
             {{"<p class=x align=left>"}, {"<p>"}},
             {{"<a class=x", "  href=\"a  b", "c\" title=t", ">here"}, {"<a href=\"a bc\" title=t>here"}},
             {{"<a href=x", "title=y>t</a>"}, {"<a href=x title=y>t</a>"}},
             {{"x <a  href=x  > y"}, {"x <a href=x> y"}},
             {{"<a title=\"&nbsp;\">&nbsp;"}, {"<a title=\"&nbsp;\">&nbsp;"}},
         });
  TagSetup nbsp = KeepingAttributes();
  nbsp.removeNbsp = true;
  Expect(nbsp, {{{"<a title=\"x &nbsp;\">&nbsp;y"}, {"<a title=\"x &nbsp;\">y"}}});
  // A name with kept attributes but not in the Empty list is left alone.
  TagSetup notEmptied;
  notEmptied.keepAttributes = {{"a", {"href"}}};
  Expect(notEmptied, {{{"<a class=x href=y>"}, {"<a class=x href=y>"}}});
}

// A dropped element goes with everything up to its end tag: raw text up to
// the first end tag of its name, other elements counting their nesting.
TEST(StripSpecial, ADroppedElementGoesWithAllItHolds) {
  TagSetup setup;
  setup.drop = {"script", "STYLE", "div", "img"};
  setup.remove = {"<!--"};
  Expect(setup, {
                    {{"a <script>if (a<b) x = '</div>';</script> b"}, {"a b"}},
                    {{"<SCRIPT type=x>", "var s = '<script>';", "</Script >after"}, {"after"}},
                    {{"x<script>a</scripts></script\ty>y"}, {"xy"}},
                    {{"<div><div>in</div>still</div>out"}, {"out"}},
                    {{"<div>", "<!-- </div> -->", "</div", ">out"}, {"out"}},
                    {{"<div class=x", ">a</DIV>b"}, {"b"}},
                    {{"a</div>b</script>c"}, {"abc"}},
                    {{"<img src=x>text"}, {"text"}},
                    {{"<style>p{}</style><style>q{}</style>t"}, {"t"}},
                    {{"<divx>kept</divx>"}, {"<divx>kept</divx>"}},
                });
}

// An element never closed drops the rest of the page; the pass says where it
// opened, so that no front end loses the text silently.
TEST(StripSpecial, AnElementNeverClosedIsReportedWithItsLine) {
  TagSetup setup;
  setup.drop = {"script"};
  const Lines document = {"a", "b <script>", "x", "y"};
  const Result r = RunPass(setup, document);
  EXPECT_EQ(r.lines, (Lines{"a", "b "}));
  EXPECT_EQ(r.open, "<SCRIPT> opened at line 2 is never closed");
  std::string open;
  EXPECT_EQ(test::ReferenceStripPass(document, setup, &open), r.lines);
  EXPECT_EQ(open, r.open);
}

// Generated documents through the whole pass with the Drop list and kept
// attributes in use, against the naive rendering of the rules.
TEST(StripSpecial, AgreesWithAStepByStepPassOnGeneratedDocuments) {
  std::mt19937 rng(11);
  const char* pieces[] = {"<",        ">",    "</",    "<!--",    "-->",    " ",    "a",     "=",  "\"",     "'",
                          "&nbsp;",   "<a",   "<b>",   "<div",    "</div>", "x",    "/",     "\t", "href",   "<script>",
                          "</script", "<img", " src=", "title='", "<p",     "-->x", "<br/>", "/>", "=\"v\"", "<!-"};
  const TagSetup setups[] = {
      [] {
        TagSetup s;
        s.drop = {"script", "div"};
        return s;
      }(),
      [] {
        TagSetup s;
        s.empty = {"a", "img", "p"};
        s.keepAttributes = {{"A", {"href", "title"}}, {"img", {"src"}}};
        return s;
      }(),
      [] {
        TagSetup s;
        s.remove = {"<!--", "b"};
        s.empty = {"a", "div"};
        s.drop = {"script", "img", "p"};
        s.keepAttributes = {{"a", {"title", "x"}}};
        return s;
      }(),
  };
  for (int doc = 0; doc < 3000; ++doc) {
    TagSetup setup = setups[rng() % std::size(setups)];
    setup.removeNbsp = rng() % 2;
    Lines document(rng() % 6);
    for (auto& line : document)
      for (int k = rng() % 14; k > 0; --k) line += pieces[rng() % std::size(pieces)];
    SCOPED_TRACE(testing::PrintToString(document));
    std::string open;
    const Lines expected = test::ReferenceStripPass(document, setup, &open);
    const Result r = RunPass(setup, document);
    ASSERT_EQ(r.lines, expected);
    ASSERT_EQ(r.open, open);
  }
}

}  // namespace
}  // namespace ombrix
