/*
 * Checks that WideEncoding names UTF-16 or UTF-32 from a text's first bytes and gives an empty
 * name for 8-bit text. It also checks that RefuseWideText, wrapped around a LineReader source,
 * makes the first read throw WideTextRefused with the file name in front. 8-bit text passes
 * through unchanged, and the source is read again only until its first zero.
 */
#include "common/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace ombrix {
namespace {

using namespace std::string_literals;

TEST(WideText, IsKnownByItsMarkOrByNulPaddedAscii) {
  const std::pair<std::string, std::string_view> cases[] = {
      {"\xFF\xFE<\0h\0"s, "UTF-16"},
      {"\xFE\xFF\0<\0h"s, "UTF-16"},
      {"\xFF\xFE"s, "UTF-16"},
      {"\xFF\xFE\0\0<\0\0\0"s, "UTF-32"},
      {"\0\0\xFE\xFF\0\0\0<"s, "UTF-32"},
      {"<\0h\0t\0"s, "UTF-16"},
      {"\0<\0h\0t"s, "UTF-16"},
      {"<\0\0\0h\0\0\0"s, "UTF-32"},
      {"\0\0\0<\0\0\0h"s, "UTF-32"},
      // 8-bit texts, NUL bytes and all.
      {"\xEF\xBB\xBF<p>"s, ""},
      {"<p>caf\xC3\xA9</p>"s, ""},
      {"\xFF\xFF\xFF"s, ""},
      {"\xFE\xFE"s, ""},
      {"a\0"s, ""},
      {"a\0\0b"s, ""},
      {"\0\0\0\0"s, ""},
      {"\xE9\0\xE9\0"s, ""},
      {""s, ""},
  };
  for (const auto& [head, encoding] : cases) EXPECT_EQ(WideEncoding(head), encoding) << testing::PrintToString(head);
}

// A source that hands over one byte at a time, as a slow pipe may.
LineReader::Source ByteByByte(const std::string& text) {
  // The lambda holds its own copy of the text and a position, and is mutable so that the position
  // advances between calls.
  return [text, at = std::size_t{0}](char* buf, std::size_t cap) mutable -> std::size_t {
    // A return of zero means the end, and also answers a zero-sized buffer.
    if (at == text.size() || cap == 0) return 0;
    buf[0] = text[at++];
    return 1;
  };
}

TEST(WideText, TheFirstReadRefusesItHoweverTheBytesArrive) {
  // The refusal must still come although every read yields one byte, so the head is gathered
  // across many reads.
  LineReader wide(RefuseWideText(ByteByByte("\xFF\xFE\0\0<\0\0\0\n\0\0\0"s), "dir/p.html"));
  std::string_view line;
  try {
    wide.Next(line);
    FAIL() << "UTF-32 text was read";
  } catch (const WideTextRefused& e) {
    EXPECT_STREQ(e.what(), "dir/p.html: UTF-32 text; convert it to UTF-8 first");
    EXPECT_EQ(e.detail(), "UTF-32 text; convert it to UTF-8 first");
  }

  // 8-bit text comes through whole, a short one too, and the end is read once.
  for (const std::string& text : {"a\0b\r\nc"s, "x"s, ""s}) {
    std::size_t reads = 0;
    LineReader reader(RefuseWideText(
        [&, source = ByteByByte(text)](char* buf, std::size_t cap) mutable {
          ++reads;
          return source(buf, cap);
        },
        "p.html"));
    std::string joined;
    while (reader.Next(line)) joined += std::string(line) + "|";
    EXPECT_EQ(joined, text == "x" ? "x|" : text.empty() ? "" : "a\0b|c|"s);
    // One read per byte plus one final read that returns zero: "x" makes two reads, and "" makes
    // one.
    EXPECT_EQ(reads, text.size() + 1) << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace ombrix
