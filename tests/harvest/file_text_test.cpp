#include "harvest/file_text.h"

#include <gtest/gtest.h>

#include <random>

#include "common/document_lines.h"
#include "support/temp_dir.h"

namespace ombrix {
namespace {

using namespace std::string_literals;

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::string_view line;
  while (FileText::NextLine(text, line)) lines.emplace_back(line);
  return lines;
}

// The harvester walks its text in place; its lines must be the document
// lines the rest of the program reads.
TEST(FileText, SplitsLikeTheDocumentLineReader) {
  std::vector<std::string> texts{"",          "a",    "a\n",    "a\r",          "a\r\n",
                                 "\r\n\r\n",  "\n\r", "\r\r\n", "a\rb\nc\r\nd", "12345678\n12345678\r\n1234567\r",
                                 "x\ty\x01\n"};
  std::mt19937 random(7);
  const char alphabet[] = {'a', ' ', '\r', '\n', '\x0d' + 1, '\x0a' - 1};
  for (int i = 0; i < 2000; ++i) {
    std::string text(random() % 40, ' ');
    for (char& c : text) c = alphabet[random() % sizeof alphabet];
    texts.push_back(text);
  }
  for (const auto& text : texts) {
    const auto expected = SplitLines(text);
    EXPECT_EQ(Lines(text), expected) << ::testing::PrintToString(text);
    EXPECT_EQ(FileText::LineCount(text), expected.size()) << ::testing::PrintToString(text);
  }
}

class FileTextTest : public test::TempDirTest {};

TEST_F(FileTextTest, ReadsTheWholeFileUpToTheFirstNul) {
  const std::string big(5u << 20, 'x');
  WriteBytes("a.html", big + "\r\nend\0after\n"s);
  EXPECT_EQ(FileText(Path("a.html")).Text(), big + "\r\nend");
  WriteBytes("b.html", "");
  EXPECT_EQ(FileText(Path("b.html")).Text(), "");
  EXPECT_THROW(FileText(Path("missing.html")), std::exception);
}

}  // namespace
}  // namespace ombrix
