#include <gtest/gtest.h>

#include <filesystem>

#include "setup/tag_setup.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"
#include "ui/form1.h"

namespace ombrix {
namespace {

using test::FakeWindow;
using Names = std::vector<std::string>;
using Kept = std::map<std::string, Names>;

// A setup with every list, the Drop list and kept attributes; A's attributes
// are filed under another letter case than the list's entry.
constexpr const char* kFullSetup =
    "[KeepTags]\r\n0 =B\r\n[RemoveTags]\r\n0 =FONT\r\n[EmptyTags]\r\n0 =A\r\n1 =IMG\r\n2 =P\r\n"
    "[DropTags]\r\n0 =SCRIPT\r\n1 =STYLE\r\n[KeepAttributes]\r\na=href title\r\nIMG=src alt\r\n";

class DropAndAttributesTest : public test::TempDirTest {
 protected:
  // A click that makes `row` of `list` current.
  void Select(TagList list, std::size_t row) {
    window.current[static_cast<std::size_t>(list)] = row;
    form.ListBox1Click(list);
  }
  void Type(std::string text) {
    window.keepAttributes = std::move(text);
    form.KeepAttributesEdited();
  }
  // The setup as "&Save" writes it, read back.
  TagSetup Saved() {
    window.saveDialogResults.push_back({true, {Path("saved.tag")}});
    form.Click(MenuId::Save1);
    return LoadTagSetup(Path("saved.tag")).value();
  }

  FakeWindow window;
  TForm1 form{window, {}, "", test::FakeEnvironment()};
};

TEST_F(DropAndAttributesTest, ASetupWithTheNewSectionsLoadsAndSavesWithNothingLost) {
  WriteBytes("full.tag", kFullSetup);
  window.openDialogResults.push_back({true, {Path("full.tag")}});
  form.Click(MenuId::Load1);
  EXPECT_EQ(window.ListItems(TagList::Drop), (Names{"SCRIPT", "STYLE"}));
  EXPECT_EQ(window.ListItems(TagList::Empty), (Names{"A", "IMG", "P"}));
  EXPECT_FALSE(form.SetupModified());
  EXPECT_EQ(Saved(), LoadTagSetup(Path("full.tag")).value());
  EXPECT_TRUE(window.errors.empty());

  // The default setup goes through the window the same way.
  std::filesystem::create_directory(dir_ / "bin");
  std::filesystem::copy_file(Path("full.tag"), Path("bin/ombrix.tag"));
  FakeWindow next;
  TForm1 started(next, {}, Path("bin") + "/", test::FakeEnvironment(dir_.string()));
  started.FormCreate();
  EXPECT_EQ(next.lists, window.lists);
  next.current[2] = 0;
  started.ListBox1Click(TagList::Empty);
  EXPECT_EQ(next.keepAttributes, "href title");
}

TEST_F(DropAndAttributesTest, TheFieldShowsAndEditsTheAttributesOfTheCurrentEmptyTagOnly) {
  WriteBytes("full.tag", kFullSetup);
  form.LoadTagSetup(Path("full.tag"));
  EXPECT_EQ(window.keepAttributes, std::nullopt);  // nothing current yet

  Select(TagList::Empty, 0);
  EXPECT_EQ(window.keepAttributes, "href title");
  Select(TagList::Empty, 2);
  EXPECT_EQ(window.keepAttributes, "");  // P keeps none, but could
  EXPECT_FALSE(form.SetupModified());

  Type(" id  Class,ID ");  // spaces or commas; each name once, in any case
  EXPECT_TRUE(form.SetupModified());
  Select(TagList::Drop, 0);
  EXPECT_EQ(window.keepAttributes, std::nullopt);
  EXPECT_EQ(window.SelectedTagText(), "SCRIPT");
  Type("src");  // the field is off: no tag gets it
  Select(TagList::Empty, 2);
  EXPECT_EQ(window.keepAttributes, "id Class");

  Select(TagList::Empty, 0);
  Type("");  // A keeps nothing now
  EXPECT_EQ(Saved().keepAttributes, (Kept{{"IMG", {"src", "alt"}}, {"P", {"id", "Class"}}}));
  EXPECT_FALSE(form.SetupModified());
}

TEST_F(DropAndAttributesTest, AnEditThatNamesTheSameAttributesChangesNothing) {
  WriteBytes("full.tag", kFullSetup);
  form.LoadTagSetup(Path("full.tag"));
  Select(TagList::Empty, 1);
  Type("src alt ");
  Type("src,alt");
  Select(TagList::Empty, 2);
  Type("   ");
  EXPECT_FALSE(form.SetupModified());
}

// The names wait in the window while their tag is in another list: only a
// tag the setup empties keeps attributes in it.
TEST_F(DropAndAttributesTest, ATagKeepsItsAttributesOnlyWhileItIsInTheEmptyList) {
  WriteBytes("full.tag", kFullSetup);
  form.LoadTagSetup(Path("full.tag"));
  Select(TagList::Empty, 0);
  form.ListBox1DragDrop(TagList::Keep, TagList::Empty);  // A to the Keep list
  EXPECT_EQ(window.keepAttributes, std::nullopt);
  EXPECT_EQ(Saved().keepAttributes, (Kept{{"IMG", {"src", "alt"}}}));

  Select(TagList::Keep, 0);
  ASSERT_EQ(window.SelectedTagText(), "A");
  form.ListBox1DragDrop(TagList::Empty, TagList::Keep);
  Select(TagList::Empty, 0);
  EXPECT_EQ(window.keepAttributes, "href title");
  EXPECT_EQ(Saved().keepAttributes, (Kept{{"a", {"href", "title"}}, {"IMG", {"src", "alt"}}}));

  form.Click(MenuId::Clear1);
  EXPECT_EQ(window.keepAttributes, std::nullopt);
  window.Items(TagList::Empty) = {"A"};
  Select(TagList::Empty, 0);
  EXPECT_EQ(window.keepAttributes, "");
}

TEST_F(DropAndAttributesTest, AHarvestCountsEachTagsAttributesForTheTipsOnItsName) {
  WriteBytes("page.html",
             "<a href=x.html TITLE='T'>x</a>\n<A HREF=\"y z\" class=c>y</A>\n<a href=z>\n"
             "<img src=i.png alt=''><p>text</p>\n");
  window.openDialogResults.push_back({true, {Path("page.html")}});
  form.Click(MenuId::TagsFromHTMLFile);
  EXPECT_EQ(window.ListItems(TagList::Keep), (Names{"A", "IMG", "P"}));
  EXPECT_EQ(form.AttributeSummary("A"), "href 3, class 1, title 1");
  EXPECT_EQ(form.AttributeSummary("a"), "href 3, class 1, title 1");
  EXPECT_EQ(form.AttributeSummary("IMG"), "alt 1, src 1");
  EXPECT_EQ(form.AttributeSummary("P"), "");
  EXPECT_EQ(form.AttributeSummary("FONT"), "");
}

TEST_F(DropAndAttributesTest, AStripThatLeavesADropElementOpenLeavesTheDocumentAsItWas) {
  const Names page = {"<P>one</P>", "<SCRIPT>", "var a = 1;", "<FONT>end</FONT>"};
  window.document = page;
  window.Items(TagList::Drop) = {"SCRIPT"};
  window.Items(TagList::Remove) = {"FONT"};
  form.Click(MenuId::StripTags1);
  EXPECT_EQ(window.errors, Names{"<SCRIPT> opened at line 2 is never closed; the document is left as it was."});
  EXPECT_EQ(window.document, page);
  EXPECT_FALSE(form.DocumentModified());
  EXPECT_TRUE(form.FOutputLines.empty());
  EXPECT_TRUE(window.editorEnabled.back());
  EXPECT_FALSE(form.FRunning);

  // Closed, the same element goes with everything in it.
  window.document.insert(window.document.begin() + 3, "</SCRIPT>");
  window.errors.clear();
  form.Click(MenuId::StripTags1);
  EXPECT_TRUE(window.errors.empty());
  EXPECT_EQ(window.document, (Names{"<P>one</P>", "end"}));
}

}  // namespace
}  // namespace ombrix
