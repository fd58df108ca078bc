#include "common/byte_blocks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace ombrix {
namespace {

// Every byte value, and the sign bit in particular, classifies the same on
// the vector path as byte by byte, and bit k stands for byte k.
TEST(ByteBlocks, VectorAndScalarAgreeOnEveryByte) {
  std::string bytes(256 + Block64::kSize, '\0');
  for (std::size_t k = 0; k < 256; ++k) bytes[k] = static_cast<char>(k);
  std::mt19937 random(7);
  for (std::size_t k = 256; k < bytes.size(); ++k) bytes[k] = static_cast<char>(random());
  for (std::size_t at = 0; at + Block64::kSize <= bytes.size(); at += 7) {
    const Block64 fast(bytes.data() + at);
    const ScalarBlock64 slow(bytes.data() + at);
    for (const unsigned char c : {0x00, 0x01, 0x0a, 0x0d, 0x20, 0x3c, 0x3e, 0x7f, 0x80, 0xa0, 0xff}) {
      ASSERT_EQ(fast.Eq(static_cast<char>(c)), slow.Eq(static_cast<char>(c))) << at << " " << int(c);
      ASSERT_EQ(fast.Below(c), slow.Below(c)) << at << " " << int(c);
    }
  }
  const std::string text = "<a>\n" + std::string(59, 'x') + "<";
  const Block64 block(text.data());
  EXPECT_EQ(block.Eq('<'), (std::uint64_t{1} << 63) | 1);
  EXPECT_EQ(block.Eq('\n'), std::uint64_t{1} << 3);
  EXPECT_EQ(block.Below(' '), std::uint64_t{1} << 3);
  EXPECT_EQ(BitsFrom(block.Eq('<'), 1), std::uint64_t{1} << 62);
  EXPECT_EQ(BitsFrom(block.Eq('<'), 64), 0u);
  char copy[Block64::kSize];
  block.Store(copy);
  EXPECT_EQ(std::string(copy, sizeof copy), text);
}

}  // namespace
}  // namespace ombrix
