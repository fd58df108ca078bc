#include "common/document_lines.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>

#include "support/text_source.h"

namespace ombrix {
namespace {

using Lines = std::vector<std::string>;

using test::InSteps;

volatile char g_sink;  // what the reads below go to, so that they happen

// A whole line lies between line breaks with the bytes the reader promises
// readable around it, where the strip scans it without a copy: every one
// is read, so a sanitized build catches a promise the buffer does not keep.
void ExpectReadableInPlace(std::string_view line) {
  const char* p = line.data();
  EXPECT_TRUE(p[line.size()] == '\n' || p[line.size()] == '\r') << testing::PrintToString(line);
  // Before it a break, or the end of a piece its line went on from.
  const char c = p[-1];
  EXPECT_TRUE(c == '\n' || c == '\r' || c == '>' || std::isalnum(static_cast<unsigned char>(c)))
      << testing::PrintToString(line);
  for (const char* k = p - LineReader::kLineLead; k != p + line.size() + LineReader::kLineSlack; ++k) g_sink = *k;
}

// Reads `text` in steps of `step` bytes into a buffer of `chunk`. The
// lines are read once by Next alone and once many at a time wherever
// NextLines gives them, which must give the same lines.
Lines ReadInSteps(const std::string& text, std::size_t step, std::size_t chunk, bool nulEndsText = false) {
  Lines lines, inBulk;
  for (const bool bulk : {false, true}) {
    LineReader reader(InSteps(text, step), nulEndsText, chunk);
    std::string_view line, many;
    for (;;) {
      if (bulk && reader.NextLines(many)) {
        // Whole lines, the last one's break included, in place.
        EXPECT_TRUE(many.back() == '\n' || many.back() == '\r') << testing::PrintToString(many);
        for (const char* k = many.data() - LineReader::kLineLead; k != many.end() + LineReader::kLineSlack; ++k)
          g_sink = *k;
        while (TakeLine(many, line)) inBulk.emplace_back(line);
        continue;
      }
      if (!reader.Next(line)) break;
      ExpectReadableInPlace(line);
      (bulk ? inBulk : lines).emplace_back(line);
    }
  }
  EXPECT_EQ(inBulk, lines) << testing::PrintToString(text);
  return lines;
}

TEST(DocumentLines, SplitsAtEveryKindOfBreak) {
  const std::pair<std::string, Lines> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\n\r", {"a", ""}},
      {"\r\n\r\n", {"", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {std::string("x\0y\r\n\xff", 6), {std::string("x\0y", 3), "\xff"}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_EQ(SplitLines(text), expected);
    for (std::size_t step : {1, 2, 3, 7})
      for (std::size_t chunk : {16, 17}) EXPECT_EQ(ReadInSteps(text, step, chunk), expected);
  }
}

// Texts held whole are split in place, files are streamed in chunks: both
// must give the same document lines.
TEST(DocumentLines, InPlaceAndStreamedSplitsAgree) {
  std::mt19937 random(7);
  const char alphabet[] = {'a', ' ', '\r', '\n', '\x0e', '\x09'};
  for (int i = 0; i < 2000; ++i) {
    std::string text(random() % 150, ' ');
    for (char& c : text) c = alphabet[random() % sizeof alphabet];
    const Lines expected = ReadInSteps(text, 1 + random() % 5, 16);
    ASSERT_EQ(SplitLines(text), expected) << testing::PrintToString(text);
    ASSERT_EQ(CountLines(text), expected.size()) << testing::PrintToString(text);
  }
}

// Breaks are looked for many bytes at a time: lines of every length up to
// two such windows, each break kind at every place in them, a CR LF split
// between two, and reads and buffers both smaller and larger than a window.
TEST(DocumentLines, StreamedLinesOfEveryLengthMatch) {
  const char* const breaks[] = {"\r\n", "\n", "\r"};
  std::string text;
  for (std::size_t len = 0; len < 140; ++len)
    for (const char* lineBreak : breaks) text += std::string(len, static_cast<char>('a' + len % 26)) + lineBreak;
  text += "end";
  const Lines expected = SplitLines(text);
  for (std::size_t step : {1, 5, 64, 1000, 1 << 20})
    for (std::size_t chunk : {16, 100, 1 << 16})
      EXPECT_EQ(ReadInSteps(text, step, chunk), expected) << step << " " << chunk;
}

// The break of the first line is known as soon as that line is, also when
// its CR and LF arrive in different reads.
TEST(DocumentLines, ReaderTellsTheFirstLineBreak) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},       {"a", ""},        {"a\nb\r\n", "\n"},  {"a\r\nb\n", "\r\n"}, {"ab\rc\r\n", "\r"},
      {"ab\r", "\r"}, {"\r\n", "\r\n"}, {"abc\r\n", "\r\n"},
  };
  for (const auto& [text, expected] : cases)
    for (std::size_t step : {1, 2, 3, 4}) {
      LineReader reader(InSteps(text, step), false, 16);
      std::string_view line;
      reader.Next(line);
      EXPECT_EQ(reader.FirstBreak(), expected) << testing::PrintToString(text) << " in steps of " << step;
    }
}

TEST(DocumentLines, LinesLongerThanTheBufferGrowIt) {
  const std::string longLine(100000, 'x');
  EXPECT_EQ(ReadInSteps(longLine + "\r\n" + longLine, 4096, 16), (Lines{longLine, longLine}));
}

// A long line comes in pieces that end at a ">" before a "<", a letter or
// a digit, never past a break; a long line without such a place stays whole.
TEST(DocumentLines, ReaderCutsLongLinesAfterAGtBeforeALtOrAlphanumeric) {
  const std::string tags = "<b>x</b><i>9 <p> -- <a>";
  std::string many;
  for (int k = 0; k < 40; ++k) many += tags;
  const std::string plain(300, 'x'), noCut(300, '>');
  for (const std::string& text : {many + "\r\n" + plain + "\n" + many, many + "\r" + noCut + "\r\n" + many}) {
    LineReader reader(InSteps(text, 7), false, 16);
    reader.SplitLongLines(20);
    Lines lines(1);
    std::string_view piece;
    while (reader.Next(piece)) {
      lines.back() += piece;
      if (!reader.LineGoesOn()) {
        ExpectReadableInPlace(piece);
        lines.emplace_back();
        continue;
      }
      ASSERT_GE(piece.size(), 2u);
      ASSERT_EQ(piece.back(), '>');
      EXPECT_FALSE(piece.find_first_of("\r\n") != std::string_view::npos);
    }
    lines.pop_back();
    EXPECT_EQ(lines, SplitLines(text));
  }
  // The long line of plain text and the one of ">" come whole.
  const std::string both = many + "\n" + plain + noCut + "\n";  // outlives the reader's source
  LineReader reader(InSteps(both, 5), false, 16);
  reader.SplitLongLines(20);
  std::string_view piece;
  int cuts = 0;
  while (reader.Next(piece)) cuts += reader.LineGoesOn();
  EXPECT_GT(cuts, 20);
  EXPECT_EQ(piece, plain + noCut);
}

// The one place to cut comes after reads whose text had none, which are
// not searched again; at some lengths its ">" ends one read and its "<"
// starts the next.
TEST(DocumentLines, ReaderFindsTheOnePlaceToCutAfterReadsWithout) {
  for (std::size_t k = 20; k < 40; ++k) {
    const std::string before(k, 'x'), after(40, 'y');
    const std::string text = before + "><" + after;
    LineReader reader(InSteps(text, 7), false, 16);
    reader.SplitLongLines(20);
    Lines pieces;
    std::string_view piece;
    while (reader.Next(piece)) pieces.emplace_back(piece);
    EXPECT_EQ(pieces, (Lines{before + ">", "<" + after})) << k;
  }
}

TEST(DocumentLines, NulEndsTheTextWhenAsked) {
  const std::string text("ab\r\nc\0d\r\ne", 10);
  EXPECT_EQ(SplitLines(text, true), (Lines{"ab", "c"}));
  EXPECT_EQ(ReadInSteps(text, 1, 16, true), (Lines{"ab", "c"}));
}

}  // namespace
}  // namespace ombrix
