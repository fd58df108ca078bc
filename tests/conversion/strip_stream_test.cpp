#include "conversion/strip_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/strip_document.h"
#include "support/reference_strip.h"
#include "support/text_source.h"

namespace ombrix {
namespace {

// A reader over `text`, `step` bytes a read.
LineReader ReaderOf(const std::string& text, std::size_t step) { return LineReader(test::InSteps(text, step), false, 64); }

// The lines of a stream are handed out many at once, each with its break,
// or one at a time; either way the bytes are those of the pass over the
// lines held in memory, joined by the break.
TEST(StripStream, HandsOutLinesWithTheirBreaksManyAtOnceOrOneAtATime) {
  const std::string longLine(kLongLinePiece * 2 + 5, 'w');  // comes in pieces
  std::string removedOnly;  // a long line in pieces that strips to nothing
  while (removedOnly.size() <= kLongLinePiece * 2) removedOnly += "<FONT size=2>";
  const std::string texts[] = {
      "",
      "one",
      "a <P class=x>b</P>\r\n\r\n   \r\nc <TD\r\nwidth=3\r\n>d\r\n",
      "<P\n\n\nx>\n \n<!-- gone -->\n<FONT>\n",
      "x\n" + longLine + "<P a>\n \n" + longLine + "\nend",
      "<P\n" + longLine + "\n>tail",
      "a\nb\n" + removedOnly + "\nc",
  };
  TagSetup setup;
  setup.remove = {"FONT", "<!--"};
  setup.empty = {"P", "TD"};
  for (const std::string& text : texts) {
    std::string want;
    PassObserver quiet;
    for (const auto& line : StripLines(LinesOf(SplitLines(text)), setup, quiet)) want += line + "\n";
    for (const std::size_t handOutAt : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{64 * 1024}}) {
      SCOPED_TRACE(testing::Message() << text.substr(0, 40) << " handed out at " << handOutAt);
      LineReader reader = ReaderOf(text, 5);
      std::string got;
      std::vector<std::string> writes;
      QuietObserver observer;
      EXPECT_TRUE(StripStream(reader, setup, observer, "\n", [&](std::string_view bytes) {
        got += bytes;
        writes.emplace_back(bytes);
      }, handOutAt));
      EXPECT_EQ(got, want);
      // One at a time, each write that ends a line holds only that line's end.
      if (handOutAt == 0) {
        for (const auto& w : writes) {
          if (!w.empty() && w.back() == '\n') {
            EXPECT_EQ(w.find('\n'), w.size() - 1) << w.substr(0, 40);
          }
        }
      }
      if (handOutAt == 64 * 1024 && text.size() < 1000) {
        EXPECT_LE(writes.size(), 1u);
      }
    }
  }
}

// Lines taken many at a time from the reader's buffer strip as the naive
// rendering of the rules strips them one by one: with every kind of break,
// CR LF split between reads, emptied and removed tags and comments across
// lines, and output handed out at any size.
TEST(StripStream, LinesTakenManyAtOnceAgreeWithTheReference) {
  std::mt19937 rng(11);
  const char* pieces[] = {"<",    ">",  "</", "<!--",  "-->", "  ", " ",       "a",        "&nbsp;", ";",
                          "\r\n", "\n", "\r", "<p x>", "<P",  "p",  "<FONT s>", "</font>", "<td\n", "\n>"};
  TagSetup setup;
  setup.remove = {"FONT", "<!--"};
  setup.empty = {"P", "TD"};
  for (int doc = 0; doc < 1500; ++doc) {
    std::string text;
    for (int k = rng() % 40; k > 0; --k) text += pieces[rng() % std::size(pieces)];
    setup.removeNbsp = rng() % 2;
    SCOPED_TRACE(testing::PrintToString(text));
    // Output breaks of one byte or two, whatever the input's.
    const std::string lineBreak = rng() % 2 ? "\n" : "\r\n";
    std::string want;
    for (const auto& line : test::ReferenceStripPass(SplitLines(text), setup)) want += line + lineBreak;
    LineReader reader(test::InSteps(text, 1 + rng() % 20), false, 16 + rng() % 48);
    QuietObserver observer;
    std::string got;
    StripStream(reader, setup, observer, lineBreak, [&](std::string_view bytes) { got += bytes; }, 1 + rng() % 30);
    ASSERT_EQ(got, want);
  }
}

// An element of the Drop list left open throws once every line is out.
TEST(StripStream, AnElementLeftOpenThrowsAfterEveryLineIsOut) {
  TagSetup setup;
  setup.drop = {"SCRIPT"};
  const std::string text = "before\nkept <b>too</b>\n<script>\nlost\n";
  LineReader reader = ReaderOf(text, 3);
  std::string got;
  QuietObserver observer;
  EXPECT_THROW(StripStream(reader, setup, observer, "\r\n", [&](std::string_view bytes) { got += bytes; }),
               UnclosedElement);
  EXPECT_EQ(got, "before\r\nkept <b>too</b>\r\n");
}

}  // namespace
}  // namespace ombrix
