#include "engine/tag_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

// The lookup the scan makes for a tag whose name (an end tag's "/" in
// front included) stands in the text as written: by the names of its first
// two bytes, or in full when those may start any name.
std::uint8_t LookUpAsTheScan(const TagLookup& names, std::string_view name) {
  std::string text(name);
  text.append(8, '>');  // what ends the name, and the bytes the scan reads past it
  const std::uint8_t pair = names.Pair(text.data());
  if (pair == TagLookup::kNone) return 0;
  if (pair == TagLookup::kAnyName) return names.FindShort(Packed(name));
  const std::size_t slash = name[0] == '/';
  std::uint64_t bytes = 0;
  for (std::size_t k = 0; k < 8; ++k)
    bytes |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[slash + k])) << (8 * k);
  return names.FindInPair(pair, bytes, name.size() - slash);
}

// The names a tag's first two bytes lead to answer as the full lookup
// does: in either case, for end tags, for one-byte names, for names that
// share their first bytes (more than a pair keeps, too), for 8-bit bytes,
// and once the entries run out.
TEST(TagLookup, LookupByThePairAgreesWithTheFullOne) {
  TagLookup names;
  for (const char* name : {"font", "td", "tr", "table", "p", "b", "bo", "body", "A@[", "\xe9t\xe9", "center"})
    names.Add(name, R);
  for (const char* name : {"td", "P", "tt", "th", "thead"}) names.Add(name, E);
  for (int k = 0; k < 12; ++k) names.Add(Numbered("nn", k), k % 2 ? R : E);   // more than a pair keeps
  for (char c = 'a'; c <= 'z'; ++c)                                            // more than the entries
    for (int k = 0; k < 10; ++k) names.Add(std::string{c} + std::to_string(k) + "x", E);
  names.Add("longername", R);

  std::vector<std::string> texts;
  for (const char* name : {"FONT", "FoNt", "font", "fon", "fonts", "TD", "tD", "Tr", "TABLE", "tabl", "P", "p",
                           "pp", "B", "b", "BO", "bod", "Body", "A@[", "a@[", "A`[", "\xe9T\xe9", "\xc9t\xe9",
                           "\xe9t", "CENTER", "center", "TT", "TH", "tHeAd", "theads", "nn0", "NN11", "nn12", "nn",
                           "a0x", "Z9X", "z9", "q5x", "lo", "LONGERN", "i", "br", "h1"}) {
    texts.emplace_back(name);
    if (std::string(name).size() < TagLookup::kShortName) texts.push_back(std::string("/") + name);
  }
  for (const auto& text : texts) EXPECT_EQ(LookUpAsTheScan(names, text), names.FindShort(Packed(text))) << text;
  EXPECT_EQ(LookUpAsTheScan(names, "/Td"), R | E);
  EXPECT_EQ(LookUpAsTheScan(names, "nN7"), R);
  EXPECT_EQ(LookUpAsTheScan(names, "m4X"), E);
}

}  // namespace
}  // namespace ombrix
