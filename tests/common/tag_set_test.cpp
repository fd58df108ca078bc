/*
 * Tests TagSet, which keeps one entry per name with case ignored by CompareText, lists its names
 * in sorted order and answers Contains for whole names. The tests add names in any order, read the
 * set from several threads at once, and check SortedInsertPosition on its own.
 */
#include "common/tag_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

#include "common/text.h"

namespace ombrix {
namespace {

TEST(TagSet, KeepsOneOfEachNameIgnoringCaseInSortedOrder) {
  TagSet set;
  // "B" is kept and "b" dropped because the first of equal names stays. The empty name and "<!--"
  // sort before the letters.
  for (const char* name : {"td", "B", "TD", "a", "<!--", "b", "", "Td"}) set.Add(name);
  EXPECT_EQ(set.Names(), (std::vector<std::string>{"", "<!--", "a", "B", "td"}));
  EXPECT_TRUE(set.Contains("TD"));
  EXPECT_TRUE(set.Contains(""));
  // Only whole names match: neither the prefix "t" nor the longer "tdx" counts.
  EXPECT_FALSE(set.Contains("t"));
  EXPECT_FALSE(set.Contains("tdx"));
}

// Names in any order, read back at any time, give what adding each one in
// its sorted place would: the first of equal names stays.
TEST(TagSet, NamesInAnyOrderComeOutAsIfEachWereSortedIn) {
  std::mt19937 random(3);
  TagSet set;
  std::vector<std::string> expected;
  for (int i = 0; i < 5000; ++i) {
    // Names are 'n' or 'N' followed by a number below 2000, so names that differ only in case come
    // up often. The expected list keeps the first spelling, because it inserts only when
    // lower_bound finds no name equal to this one.
    std::string name(1, random() % 2 ? 'n' : 'N');
    name += std::to_string(random() % 2000);
    set.Add(name);
    const auto it = std::lower_bound(expected.begin(), expected.end(), name,
                                     [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    if (it == expected.end() || CompareText(*it, name) != 0) expected.insert(it, name);
    // The set is read back every 1000 adds, so reads fall between adds and not only at the end.
    if (i % 1000 == 999) {
      ASSERT_EQ(set.Names(), expected);
    }
    EXPECT_TRUE(set.Contains(name));
  }
  EXPECT_EQ(set.size(), expected.size());
}

// Reading leaves the set as it is, so threads may read one set at once.
TEST(TagSet, ThreadsReadOneSetAtOnce) {
  TagSet set;
  std::vector<std::string> expected;
  for (int i = 3000; i > 0; --i) set.Add("n" + std::to_string(i));
  for (int i = 1; i <= 3000; ++i) expected.push_back("n" + std::to_string(i));
  std::sort(expected.begin(), expected.end(),
            [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  const TagSet& shared = set;
  std::atomic<int> wrong{0};
  {
    // The jthreads join when this block ends, so every read is done before wrong is checked.
    std::vector<std::jthread> readers;
    for (int t = 0; t < 4; ++t)
      readers.emplace_back([&] {
        for (int k = 0; k < 20; ++k)
          if (shared.Names() != expected) ++wrong;
      });
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(set.size(), expected.size());
}

TEST(TagSet, EmptyTextMatchesOnlyAnEmptyEntry) {
  TagSet set;
  set.Add("font");
  // An entry for "font" alone must not make the empty text a match.
  EXPECT_FALSE(set.Contains(""));
}

TEST(TagSet, SortedInsertPlacesEqualTextsAfterTheirTwins) {
  std::vector<std::string> items{"A", "b", "C"};
  // "B" equals "b" when case is ignored, so its place is right after "b", at 2. "0" sorts before
  // every item and "z" after all three.
  EXPECT_EQ(SortedInsertPosition(items, "B"), 2u);
  EXPECT_EQ(SortedInsertPosition(items, "0"), 0u);
  EXPECT_EQ(SortedInsertPosition(items, "z"), 3u);
}

}  // namespace
}  // namespace ombrix
