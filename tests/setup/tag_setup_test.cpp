#include "setup/tag_setup.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "common/error.h"
#include "support/read_only.h"
#include "support/temp_dir.h"

namespace ombrix {
namespace {

using Names = std::vector<std::string>;

class TagSetupTest : public test::TempDirTest {
 protected:
  void SetLists(const Names& keep, const Names& remove, const Names& empty) { setup = {keep, remove, empty}; }
  // Loads the file into `setup`; a file that gives nothing leaves it as it is.
  void Load(const std::string& name) { setup = LoadTagSetup(Path(name)).value_or(setup); }
  void Save(const std::string& name) { SaveTagSetup(setup, Path(name)); }
  void ExpectLists(const Names& keep, const Names& remove, const Names& empty) {
    EXPECT_EQ(setup.keep, keep);
    EXPECT_EQ(setup.remove, remove);
    EXPECT_EQ(setup.empty, empty);
  }

  TagSetup setup;
};

TEST_F(TagSetupTest, SaveWritesOneEntryPerItemAndNoSectionForAnEmptyList) {
  SetLists({"BODY", "HTML", "P"}, {"FONT"}, {});
  Save("a.tag");
  EXPECT_EQ(ReadBytes("a.tag"), "[KeepTags]\r\n0 =BODY\r\n1 =HTML\r\n2 =P\r\n[RemoveTags]\r\n0 =FONT\r\n");

  SetLists({"x"}, {"y"}, {"z"});
  Load("a.tag");
  ExpectLists({"BODY", "HTML", "P"}, {"FONT"}, {});
}

TEST_F(TagSetupTest, RoundTripKeepsEveryItemButTheEmptyOne) {
  const Names keep{"", "<!--", "A=B", "b", "B", "B", "TD\tCLASS=X", "\xe9t\xe9"};
  SetLists(keep, {"FONT", "font"}, {";x", "[P]"});
  Save("a.tag");
  EXPECT_NE(ReadBytes("a.tag").find("\r\n0 =\r\n1 =<!--\r\n2 =A=B\r\n"), std::string::npos);

  SetLists({}, {}, {});
  Load("a.tag");
  ExpectLists(Names(keep.begin() + 1, keep.end()), {"FONT", "font"}, {";x", "[P]"});
}

// The Drop list and the kept attributes have sections of their own, written
// only when they hold something, so an older reader sees the file it knows.
TEST_F(TagSetupTest, DropListAndKeptAttributesHaveTheirOwnSections) {
  SetLists({}, {"FONT"}, {"A", "IMG"});
  setup.drop = {"SCRIPT", "style"};
  setup.keepAttributes = {{"A", {"href", "title"}}, {"IMG", {"src", "alt"}}};
  Save("a.tag");
  EXPECT_EQ(ReadBytes("a.tag"),
            "[RemoveTags]\r\n0 =FONT\r\n[EmptyTags]\r\n0 =A\r\n1 =IMG\r\n[DropTags]\r\n0 =SCRIPT\r\n1 =style\r\n"
            "[KeepAttributes]\r\nA=href title\r\nIMG=src alt\r\n");
  const TagSetup saved = setup;
  setup = {};
  Load("a.tag");
  EXPECT_EQ(setup, saved);

  // Saving a setup without them takes their sections out again.
  setup.drop.clear();
  setup.keepAttributes.clear();
  Save("a.tag");
  EXPECT_EQ(ReadBytes("a.tag"), "[RemoveTags]\r\n0 =FONT\r\n[EmptyTags]\r\n0 =A\r\n1 =IMG\r\n");

  // Hand-written entries may separate names with commas; empty entries go.
  WriteBytes("b.tag", "[KeepAttributes]\nimg = src, alt,width\nP=\n");
  setup = {};
  Load("b.tag");
  EXPECT_EQ(setup.keepAttributes, (std::map<std::string, Names>{{"img", {"src", "alt", "width"}}}));

  setup.keepAttributes = {{"A", {"on click"}}};
  EXPECT_THROW(Save("c.tag"), Error);
  EXPECT_FALSE(Exists("c.tag"));
}

struct HandWritten {
  const char* text;
  Names keep, remove, empty;
};

class HandWrittenFiles : public TagSetupTest, public ::testing::WithParamInterface<HandWritten> {};

TEST_P(HandWrittenFiles, LoadAsTheyRead) {
  const auto& c = GetParam();
  WriteBytes("a.tag", c.text);
  SetLists({"old"}, {"old"}, {"old"});
  Load("a.tag");
  ExpectLists(c.keep, c.remove, c.empty);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HandWrittenFiles,
    ::testing::Values(
        HandWritten{"[KeepTags]\n0=BODY\n1=HTML\n2=P\n[RemoveTags]\n0=FONT\n", {"BODY", "HTML", "P"}, {"FONT"}, {}},
        // Keys carry no order; a repeated key (ignoring case) gives one item,
        // a repeated value two.
        HandWritten{"[RemoveTags]\nz=FONT\n5 = CENTER \nabc=B\nZ=I\n9=B\n", {}, {"B", "B", "CENTER", "FONT"}, {}},
        // Names ignore case, junk and comments are skipped, a header without
        // entries is no section, and an empty value is dropped.
        HandWritten{"junk\r[other]\r0=X\r[emptytags]\r\nnot an entry\r\n; 1=Y\r\n  0 =  TD  \r\n1=\r\n[KEEPTAGS]\n",
                    {},
                    {},
                    {"TD"}},
        // The first of two sections of one name counts.
        HandWritten{"[KeepTags]\n0=A\n[KeepTags]\n0=B\n", {"A"}, {}, {}},
        HandWritten{"\xEF\xBB\xBF[KeepTags]\r\n0 =A\r\n", {"A"}, {}, {}},
        HandWritten{"\x01\x02 no ini text\n", {}, {}, {}}));

TEST_F(TagSetupTest, LoadOfAMissingFileGivesNothing) {
  EXPECT_FALSE(LoadTagSetup(Path("missing.tag")).has_value());
  EXPECT_FALSE(Exists("missing.tag"));
}

TEST_F(TagSetupTest, SaveReplacesItsSectionsAndKeepsOthers) {
  WriteBytes("a.tag", "; mine\n[Other]\nk = v\n\n[RemoveTags]\n0 =FONT\n1 =B\n2 =I\n\n[EmptyTags]\n0 =TD\n");
  SetLists({}, {"CENTER"}, {});
  Save("a.tag");
  EXPECT_EQ(ReadBytes("a.tag"), "; mine\r\n[Other]\r\nk = v\r\n\r\n[RemoveTags]\r\n0 =CENTER\r\n");

  SetLists({}, {}, {});
  Save("a.tag");
  EXPECT_EQ(ReadBytes("a.tag"), "; mine\r\n[Other]\r\nk = v\r\n\r\n");
}

TEST_F(TagSetupTest, LineBreakInAnItemIsRefusedBeforeTheFileIsTouched) {
  WriteBytes("a.tag", "[KeepTags]\n0=A\n");
  for (const char* bad : {"A\nB", "A\rB"}) {
    SetLists({"X"}, {"Y", bad}, {});
    EXPECT_THROW(Save("a.tag"), Error);
    EXPECT_THROW(Save("new.tag"), Error);
  }
  EXPECT_EQ(ReadBytes("a.tag"), "[KeepTags]\n0=A\n");
  EXPECT_FALSE(Exists("new.tag"));
}

TEST_F(TagSetupTest, FailedSaveLeavesTheOldFileWhole) {
  const std::string old = "[KeepTags]\n0=A\n";
  WriteBytes("a.tag", old);
  SetLists(Names(1000, "LONGER-THAN-THE-LIMIT"), {}, {});
  // A file size limit makes the write fail even for a user the permission
  // bits do not stop.
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4096;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  try {
    Save("a.tag");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + Path("a.tag"));
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(ReadBytes("a.tag"), old);

  try {
    Save("no-folder/a.tag");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + Path("no-folder/a.tag"));
  }
}

TEST_F(TagSetupTest, SaveWritesThroughALinkAndRefusesAReadOnlyFile) {
  std::filesystem::create_directory(dir_ / "setups");
  WriteBytes("setups/site.tag", "[KeepTags]\n0=A\n");
  std::filesystem::create_symlink("setups/site.tag", dir_ / "link.tag");
  SetLists({}, {"FONT"}, {});
  Save("link.tag");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.tag"));
  EXPECT_EQ(LoadTagSetup(Path("setups/site.tag"))->remove, Names{"FONT"});

  const std::string before = ReadBytes("setups/site.tag");
  if (!test::SetReadOnly(Path("setups/site.tag"), true)) GTEST_SKIP() << "cannot make a file read-only here";
  SetLists({}, {"B"}, {});
  try {
    Save("link.tag");
    ADD_FAILURE() << "replaced a read-only setup";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + Path("link.tag"));
  }
  test::SetReadOnly(Path("setups/site.tag"), false);
  EXPECT_EQ(ReadBytes("setups/site.tag"), before);
}

}  // namespace
}  // namespace ombrix
