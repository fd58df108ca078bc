#include "conversion/change_detector.h"

#include <gtest/gtest.h>

#include <random>

namespace ombrix {
namespace {

// Feeds both texts in random pieces, interleaved at random, as a pass does.
bool Changed(const std::string& input, const std::string& output, std::mt19937& random) {
  ChangeDetector detector;
  std::size_t in = 0, out = 0;
  while (in < input.size() || out < output.size()) {
    const bool takeInput = out == output.size() || (in < input.size() && random() % 2);
    const std::string& text = takeInput ? input : output;
    std::size_t& at = takeInput ? in : out;
    const std::size_t n = std::min<std::size_t>(1 + random() % 7, text.size() - at);
    (takeInput ? detector.Input(text.substr(at, n)) : detector.Output(text.substr(at, n)));
    at += n;
  }
  return detector.Changed();
}

TEST(ChangeDetector, TellsEqualStreamsFromDifferentOnesWhateverThePieces) {
  std::mt19937 random(11);
  const std::string text = "<html>\r\n<b>some text</b>\r\nmore\r\n";
  for (int round = 0; round < 200; ++round) {
    EXPECT_FALSE(Changed(text, text, random));
    EXPECT_TRUE(Changed(text, text + "x", random));
    EXPECT_TRUE(Changed(text + "x", text, random));
    std::string other = text;
    other[random() % other.size()] ^= 1;
    EXPECT_TRUE(Changed(text, other, random));
  }
  EXPECT_FALSE(Changed("", "", random));
}

// The strip ends every line it writes; a last line the input left unended
// is no change for that alone.
TEST(ChangeDetector, ALineBreakAddedAfterAnUnendedLastLineIsNoChange) {
  std::mt19937 random(5);
  for (int round = 0; round < 50; ++round) {
    EXPECT_FALSE(Changed("abc", "abc\n", random));
    EXPECT_FALSE(Changed("a\r\nabc", "a\r\nabc\r\n", random));
    EXPECT_TRUE(Changed("abc\n", "abc\n\n", random));
    EXPECT_TRUE(Changed("abc", "abc\n\n", random));
    EXPECT_TRUE(Changed("abc", "abx\n", random));
  }
}

}  // namespace
}  // namespace ombrix
