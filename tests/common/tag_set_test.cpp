#include "common/tag_set.h"

#include <gtest/gtest.h>

namespace ombrix {
namespace {

TEST(TagSet, KeepsOneOfEachNameIgnoringCaseInSortedOrder) {
  TagSet set;
  for (const char* name : {"td", "B", "TD", "a", "<!--", "b", "", "Td"}) set.Add(name);
  EXPECT_EQ(set.Names(), (std::vector<std::string>{"", "<!--", "a", "B", "td"}));
  EXPECT_TRUE(set.Contains("TD"));
  EXPECT_TRUE(set.Contains(""));
  EXPECT_FALSE(set.Contains("t"));
  EXPECT_FALSE(set.Contains("tdx"));
}

TEST(TagSet, EmptyTextMatchesOnlyAnEmptyEntry) {
  TagSet set;
  set.Add("font");
  EXPECT_FALSE(set.Contains(""));
}

TEST(TagSet, SortedInsertPlacesEqualTextsAfterTheirTwins) {
  std::vector<std::string> items{"A", "b", "C"};
  EXPECT_EQ(SortedInsertPosition(items, "B"), 2u);
  EXPECT_EQ(SortedInsertPosition(items, "0"), 0u);
  EXPECT_EQ(SortedInsertPosition(items, "z"), 3u);
}

}  // namespace
}  // namespace ombrix
