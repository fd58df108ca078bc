#include <gtest/gtest.h>

#include <algorithm>

#include "support/fake_window.h"
#include "ui/form1.h"

namespace ombrix {
namespace {

using test::FakeWindow;
using Names = std::vector<std::string>;
constexpr auto kKeep = TagList::Keep;
constexpr auto kRemove = TagList::Remove;
constexpr auto kEmpty = TagList::Empty;
constexpr auto kDrop = TagList::Drop;

// The four lists written as "Keep|Remove|Empty|Drop", entries split by ",",
// an entry marked "*" current: "B,*D|FONT|" is Keep {B, D} with D current,
// Remove {FONT} and empty Empty and Drop lists; ",A" holds an empty entry and "A".
void SetLists(FakeWindow& window, std::string_view text) {
  for (std::size_t list = 0; list < 4; ++list) {
    const std::size_t bar = std::min(text.find('|'), text.size());
    const std::string_view part = text.substr(0, bar);
    text.remove_prefix(std::min(bar + 1, text.size()));
    window.lists[list].clear();
    window.current[list].reset();
    if (part.empty()) continue;
    for (std::size_t from = 0;;) {
      const std::size_t comma = std::min(part.find(',', from), part.size());
      std::string_view entry = part.substr(from, comma - from);
      if (entry.starts_with('*')) {
        window.current[list] = window.lists[list].size();
        entry.remove_prefix(1);
      }
      window.lists[list].emplace_back(entry);
      if (comma == part.size()) break;
      from = comma + 1;
    }
  }
}

struct DropCase {
  const char* name;
  const char* before;
  std::optional<TagList> target, source;
  const char* after;  // "*" marks the current entries that are left
  bool edit1Emptied;
};

class Drops : public ::testing::TestWithParam<DropCase> {
 protected:
  FakeWindow window;
  TForm1 form{window, {}, "", test::FakeEnvironment()};
};

TEST_P(Drops, MoveTheSourcesCurrentEntryAsItStands) {
  const DropCase& c = GetParam();
  SetLists(window, c.before);
  window.SetSelectedTagText("last clicked");
  form.ListBox1DragDrop(c.target, c.source);
  FakeWindow expected;
  SetLists(expected, c.after);
  EXPECT_EQ(window.lists, expected.lists);
  EXPECT_EQ(window.current, expected.current);
  EXPECT_EQ(window.SelectedTagText(), c.edit1Emptied ? "" : "last clicked");
  EXPECT_EQ(form.SetupModified(), c.edit1Emptied);  // only a drop that moved something
  EXPECT_TRUE(window.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    TagLists, Drops,
    ::testing::Values(DropCase{"KeepToRemove", "BODY,*TABLE,TD|*FONT,TR|", kRemove, kKeep, "BODY,TD|*FONT,TABLE,TR|",
                               true},
                      // Office-made pages use names with a prefix; they move whole.
                      DropCase{"APrefixedNameMovesWhole", "|*O:P|Q", kEmpty, kRemove, "||O:P,Q", true},
                      DropCase{"ABackslashStays", R"(*A\B||A)", kEmpty, kKeep, R"(||A,A\B)", true},
                      DropCase{"AnEntryEndingInAColonStays", "B,*X:|A|", kRemove, kKeep, "B|A,X:|", true},
                      DropCase{"AnEqualEntryInTheTargetStays", "*font|FONT|", kRemove, kKeep, "|FONT,font|", true},
                      DropCase{"FromAnEmptyList", "|FONT|", kRemove, kKeep, "|FONT|", false},
                      DropCase{"FromAListWithNothingSelected", "|FONT|", kKeep, kRemove, "|FONT|", false},
                      DropCase{"OntoItsOwnListAnEqualEntry", "|A,*B,C|", kRemove, kRemove, "|A,B,C|", true},
                      DropCase{"OutsideTheLists", "*B||", std::nullopt, kKeep, "*B||", false},
                      DropCase{"RemoveToDrop", "|FONT,*SCRIPT||STYLE", kDrop, kRemove, "|FONT||SCRIPT,STYLE", true},
                      DropCase{"DropToEmpty", "||P|*IFRAME,STYLE", kEmpty, kDrop, "||IFRAME,P|STYLE", true},
                      DropCase{"DropToKeep", "|||NOSCRIPT,*STYLE", kKeep, kDrop, "STYLE|||NOSCRIPT", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TagListEditing, TheCurrentEntryFollowsItsEntryAndIsGoneOnceItMoved) {
  FakeWindow window;
  TForm1 form{window, {}, "", test::FakeEnvironment()};
  window.Items(kKeep) = {"B", "D", "F"};
  window.current[0] = 1;
  window.AddListItem(kKeep, "A");
  EXPECT_EQ(window.ListCurrentIndex(kKeep), 2u);
  window.DeleteListItem(kKeep, 0);
  EXPECT_EQ(window.ListCurrentIndex(kKeep), 1u);
  window.AddListItem(kKeep, "Z");
  EXPECT_EQ(window.ListCurrentIndex(kKeep), 1u);

  form.ListBox1DragDrop(kRemove, kKeep);
  EXPECT_EQ(window.ListItems(kRemove), Names{"D"});
  EXPECT_FALSE(window.ListCurrentIndex(kKeep));
  form.ListBox1DragDrop(kRemove, kKeep);  // nothing is current: nothing moves
  EXPECT_EQ(window.ListItems(kKeep), (Names{"B", "F", "Z"}));
}

TEST(TagListEditing, OnlyTheLeftButtonArmsADrag) {
  FakeWindow window;
  TForm1 form{window, {}, "", test::FakeEnvironment()};
  form.ListBox1MouseDown(kRemove, MouseButton::Right);
  form.ListBox1MouseDown(kKeep, MouseButton::Middle);
  EXPECT_TRUE(window.dragsArmed.empty());
  form.ListBox1MouseDown(kEmpty, MouseButton::Left);
  EXPECT_EQ(window.dragsArmed, std::vector<TagList>{kEmpty});
}

TEST(TagListEditing, ASelectionChangeShowsTheCurrentEntry) {
  FakeWindow window;
  TForm1 form{window, {}, "", test::FakeEnvironment()};
  window.Items(kEmpty) = {"P", "TD"};
  window.current[2] = 1;
  form.ListBox1Click(kEmpty);
  EXPECT_EQ(window.SelectedTagText(), "TD");
  window.current[2].reset();  // a Ctrl+click took the selection away
  form.ListBox1Click(kEmpty);
  EXPECT_EQ(window.SelectedTagText(), "TD");
  EXPECT_TRUE(window.errors.empty());
}

}  // namespace
}  // namespace ombrix
