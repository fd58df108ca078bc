#include "engine/tag_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace ombrix {
namespace {

// A name as the scan packs it, in the case it was written.
std::uint64_t Packed(std::string_view name) {
  std::uint64_t key = std::uint64_t{name.size()} << 56;
  for (std::size_t k = 0; k < name.size(); ++k)
    key |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[k])) << (8 * k);
  return key;
}

// "n7" and the like, for a table that has to grow.
std::string Numbered(std::string_view front, int k) {
  std::string name(front);
  name += std::to_string(k);
  return name;
}

constexpr std::uint8_t R = TagLookup::kRemove, E = TagLookup::kEmpty;

// Letters match in either case; other bytes, those whose codes differ from
// a letter's by the case bit and 8-bit ones included, only as they are.
TEST(TagLookup, MatchesLettersInEitherCaseAndOtherBytesExactly) {
  TagLookup names;
  names.Add("font", R);
  names.Add("A@[", E);
  names.Add("\xe9t\xe9", R);
  names.Add("", E);
  names.Add("b", R);
  names.Add("B", E);
  const std::pair<std::string, std::uint8_t> cases[] = {
      {"FONT", R},      {"FoNt", R},      {"/font", R}, {"fon", 0},    {"fonts", 0}, {"font ", 0},
      {"a@[", E},       {"A`[", 0},       {"a@{", 0},   {"/a@[", E},   {"", E},      {"/", E},
      {"\xe9T\xe9", R}, {"\xc9t\xe9", 0}, {"b", R | E}, {"/B", R | E},
  };
  for (const auto& [name, lists] : cases) EXPECT_EQ(names.FindShort(Packed(name)), lists) << name;
}

// A name holding a slash matches no tag, since a tag's name is read without
// its slashes; longer names and a table that has to grow are found too.
TEST(TagLookup, FindsLongNamesAndManyNamesButNoneWithASlash) {
  TagLookup names;
  names.Add("/b", R);
  names.Add("a/b", R);
  names.Add("blockquote", E);
  for (int k = 0; k < 200; ++k) names.Add(Numbered("n", k), R);
  EXPECT_EQ(names.FindShort(Packed("/b")), 0);
  EXPECT_EQ(names.FindShort(Packed("b")), 0);
  EXPECT_EQ(names.Find("AB"), 0);
  EXPECT_EQ(names.Find("BLOCKQUOTE"), E);
  EXPECT_EQ(names.Longest(), 10u);
  for (int k = 0; k < 200; ++k) {
    EXPECT_EQ(names.FindShort(Packed(Numbered("N", k))), R) << k;
    EXPECT_EQ(names.FindShort(Packed(Numbered("/n", k))), R) << k;
  }
  EXPECT_EQ(names.FindShort(Packed("n200")), 0);
}

// The quick answer for a tag's first two bytes says "maybe" for every way
// a listed name can start in a text: either case, after an end tag's "/",
// with a slash the name is read without, with each byte that ends a
// one-byte name, and a comment; and "no" for a name no list can hold, end
// tags included.
TEST(TagLookup, MayHoldAnyTagWhoseNameIsListed) {
  TagLookup names;
  names.Add("font", R);
  names.Add("b", E);
  names.Add("blockquote", R);
  for (const char* text : {"FONT>", "font ", "/Font", "b>", "B ", "b\n", "b\r", "b-->", "/b>", "b/r", "//b", "Bl", "!--"})
    EXPECT_TRUE(names.MayHold(text)) << text;
  for (const char* text : {"a>", "fA", "br", "/a>", "i ", "/br>", "/fA"}) EXPECT_FALSE(names.MayHold(text)) << text;
  // The empty name has no first byte: any tag may hold it.
  names.Add("", R);
  for (const char* text : {"a>", "br", "> "}) EXPECT_TRUE(names.MayHold(text)) << text;
}

}  // namespace
}  // namespace ombrix
