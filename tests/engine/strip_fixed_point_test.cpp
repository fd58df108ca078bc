/*
 * Checks that stripping is idempotent: a page stripped once and then stripped again with the same
 * setup must come out unchanged. Three pages are used: a generated legacy document, the shipped
 * example page, and a short hand-written page with runs of spaces, tags and comments split across
 * lines, and mixed case. Each page is split into lines, run through a StripPass with each of five
 * setups, and the result is run through a second time and compared.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/strip_pass.h"
#include "legacy_document.h"
#include "setup/tag_setup.h"

namespace ombrix {
namespace {

using Lines = std::vector<std::string>;

// Splits on LF and drops one CR before each break. A final LF adds no empty line, so "a\r\nb\n"
// gives "a" and "b", "a\n\nb" gives "a", "" and "b", and empty text gives no lines.
Lines PageLines(const std::string& text) {
  Lines lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::size_t cut = end;
    if (cut > from && text[cut - 1] == '\r') --cut;
    lines.push_back(text.substr(from, cut - from));
    from = end + 1;
  }
  return lines;
}

// Feeds each line with the setup's nbsp flag and keeps only the lines Feed returns.
Lines Strip(const TagSetup& setup, const Lines& document) {
  StripPass pass(setup);
  Lines out;
  std::string_view line;
  for (const auto& d : document)
    if (pass.Feed(d, setup.removeNbsp, line)) out.emplace_back(line);
  // Finish writes whatever the last line left pending, such as an emptied tag still open.
  if (pass.Finish(line)) out.emplace_back(line);
  return out;
}

TagSetup MakeSetup(Lines remove, Lines empty, bool nbsp) {
  TagSetup setup;
  setup.remove = std::move(remove);
  setup.empty = std::move(empty);
  setup.removeNbsp = nbsp;
  return setup;
}

// A strip of a real page is final: a second one with the same setup changes
// nothing, so a re-run in place neither rewrites pages nor replaces the
// backups that hold their originals.
TEST(StripFixedPoint, ASecondStripOfARealPageChangesNothing) {
  std::ostringstream generated;
  bench::WriteLegacyDocument(generated, 200'000);
  // Read in binary so CR bytes reach PageLines, which then drops them itself.
  std::ifstream example(OMBRIX_EXAMPLES_DIR "/legacy.html", std::ios::binary);
  ASSERT_TRUE(example);
  const std::string shipped((std::istreambuf_iterator<char>(example)), std::istreambuf_iterator<char>());
  const std::string pages[] = {generated.str(), shipped,
                               "<p>a <font> b </font> c &nbsp; d <!-- x --> e</p>\n"
                               "  <td  width=5\n   height=3 >  x <b>  </b> y\n"
                               "<CENTER>  <FONT size=2>  t  </FONT>  </CENTER>\n <!-- a\n b --> <i>z</i>\n"};

  // The setups are the example's own tag file, realistic lists without and with nbsp removal, a
  // swap that removes table cells and empties FONT, and one that only empties.
  const auto exampleSetup = LoadTagSetup(OMBRIX_EXAMPLES_DIR "/legacy.tag");
  ASSERT_TRUE(exampleSetup);
  const Lines realistic = {"FONT", "SPAN", "CENTER", "B", "I", "CODE", "A", "IMG", "<!--"};
  const Lines emptied = {"P", "TD", "TR", "TABLE", "DIV"};
  const TagSetup setups[] = {*exampleSetup, MakeSetup(realistic, emptied, false), MakeSetup(realistic, emptied, true),
                             MakeSetup({"TD", "TR", "P", "<!--"}, {"FONT", "A", "TABLE"}, true),
                             MakeSetup({}, {"FONT", "CENTER", "B", "I", "TD", "TABLE", "A", "P"}, false)};
  // Every page meets every setup: three pages by five setups give fifteen pairs.
  for (const auto& page : pages) {
    const Lines document = PageLines(page);
    for (const auto& setup : setups) {
      const Lines once = Strip(setup, document);
      // On failure the message names the setup's lists and nbsp flag, since the page alone does
      // not say which pair broke.
      ASSERT_EQ(Strip(setup, once), once) << testing::PrintToString(setup.remove) << " "
                                          << testing::PrintToString(setup.empty) << " " << setup.removeNbsp;
    }
  }
}

}  // namespace
}  // namespace ombrix
