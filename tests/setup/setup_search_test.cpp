/*
 * Tests how the default setup file is found: which candidate paths come from the program folder
 * and an environment, in what order, which one wins on disk, and how the user's folder is created.
 * FixedEnvironment turns a map into a lookup, so most cases do not depend on the real process
 * environment; only ProcessEnvironment's test touches the real one. The file tests build a tree
 * under a temporary folder and point HOME and XDG_CONFIG_DIRS into it.
 */
#include "setup/setup_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "common/error.h"
#include "support/temp_dir.h"

namespace ombrix {
namespace {

using Environment = std::map<std::string, std::string>;

// One table row: a printable name, the program folder, the environment, and the expected
// candidates in search order.
struct CandidateCase {
  const char* name;
  std::string programFolder;
  Environment env;
  std::vector<std::string> candidates;
  // Lets gtest show the case by its name in the test output.
  friend void PrintTo(const CandidateCase& c, std::ostream* os) { *os << c.name; }
};

class CandidateTest : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(CandidateTest, UserThenSystemFoldersThenTheBuildTree) {
  const CandidateCase& c = GetParam();
  EXPECT_EQ(DefaultSetupCandidates(c.programFolder, FixedEnvironment(c.env)), c.candidates);
}

// The rows show the user file first, then each system folder, then the program folder. /etc/xdg is
// used when XDG_CONFIG_DIRS is unset or empty, and empty or relative entries are skipped. A
// program folder without a trailing slash still gets one, and with the root folder the duplicates
// stay. With no usable home and no program folder, only the system entry remains.
INSTANTIATE_TEST_SUITE_P(
    Environments, CandidateTest,
    ::testing::Values(
        CandidateCase{"defaults",
                      "/usr/bin/",
                      {{"HOME", "/home/ann"}},
                      {"/home/ann/.config/ombrix/ombrix.tag", "/etc/xdg/ombrix/ombrix.tag", "/usr/bin/ombrix.tag"}},
        CandidateCase{"empty variables count as unset",
                      "/usr/bin/",
                      {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", ""}, {"XDG_CONFIG_DIRS", ""}},
                      {"/home/ann/.config/ombrix/ombrix.tag", "/etc/xdg/ombrix/ombrix.tag", "/usr/bin/ombrix.tag"}},
        CandidateCase{"variables set, in their order, trailing slashes dropped",
                      "/opt/ombrix",
                      {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg/"}, {"XDG_CONFIG_DIRS", "/site:/etc/xdg//"}},
                      {"/cfg/ombrix/ombrix.tag", "/site/ombrix/ombrix.tag", "/etc/xdg/ombrix/ombrix.tag",
                       "/opt/ombrix/ombrix.tag"}},
        CandidateCase{"relative and empty folders are skipped",
                      "/usr/bin/",
                      {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_CONFIG_DIRS", "rel::/site"}},
                      {"/home/ann/.config/ombrix/ombrix.tag", "/site/ombrix/ombrix.tag", "/usr/bin/ombrix.tag"}},
        CandidateCase{"the root folder",
                      "/",
                      {{"XDG_CONFIG_HOME", "/"}, {"XDG_CONFIG_DIRS", "/"}},
                      {"/ombrix/ombrix.tag", "/ombrix/ombrix.tag", "/ombrix.tag"}},
        CandidateCase{"no program folder and no home", "", {{"HOME", "relative"}}, {"/etc/xdg/ombrix/ombrix.tag"}}));

// XDG_CONFIG_HOME comes first; otherwise HOME plus .config, with a trailing slash on HOME not
// doubled; with neither set the result is empty.
TEST(UserSetupFileNameTest, FollowsXdgConfigHomeThenHome) {
  EXPECT_EQ(UserSetupFileName(FixedEnvironment({{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}})),
            "/cfg/ombrix/ombrix.tag");
  EXPECT_EQ(UserSetupFileName(FixedEnvironment({{"HOME", "/home/ann/"}})), "/home/ann/.config/ombrix/ombrix.tag");
  EXPECT_EQ(UserSetupFileName(FixedEnvironment({})), "");
}

TEST(ProcessEnvironmentTest, ReadsTheRealEnvironment) {
  // The last argument 1 overwrites any earlier value; after unsetenv the lookup gives nullopt,
  // which is not the same as an empty string.
  ASSERT_EQ(::setenv("OMBRIX_SEARCH_TEST", "/x", 1), 0);
  EXPECT_EQ(ProcessEnvironment("OMBRIX_SEARCH_TEST"), std::optional<std::string>("/x"));
  ::unsetenv("OMBRIX_SEARCH_TEST");
  EXPECT_EQ(ProcessEnvironment("OMBRIX_SEARCH_TEST"), std::nullopt);
}

class FindSetupTest : public test::TempDirTest {
 protected:
  std::string Find() const {
    // site1 and site2 are both system folders, and site1 is searched first.
    const Environment env{{"HOME", Path("home")}, {"XDG_CONFIG_DIRS", Path("site1") + ":" + Path("site2")}};
    return FindDefaultSetupFile(Path("bin") + "/", FixedEnvironment(env));
  }
  void Place(const std::string& file) {
    std::filesystem::create_directories(std::filesystem::path(Path(file)).parent_path());
    WriteBytes(file, "[RemoveTags]\r\n0 =FONT\r\n");
  }
};

TEST_F(FindSetupTest, TheFirstPlaceThatHoldsAFileWins) {
  EXPECT_EQ(Find(), "");
  Place("bin/ombrix.tag");
  EXPECT_EQ(Find(), Path("bin/ombrix.tag"));
  // A folder of that name is no setup.
  std::filesystem::create_directories(Path("site1/ombrix/ombrix.tag"));
  Place("site2/ombrix/ombrix.tag");
  EXPECT_EQ(Find(), Path("site2/ombrix/ombrix.tag"));
  // Once present, the user's file outranks all the others.
  Place("home/.config/ombrix/ombrix.tag");
  EXPECT_EQ(Find(), Path("home/.config/ombrix/ombrix.tag"));
}

class EnsureFolderTest : public test::TempDirTest {};

TEST_F(EnsureFolderTest, CreatesTheMissingFoldersForTheirOwnerOnly) {
  const std::string file = Path("home/.config/ombrix/ombrix.tag");
  // Creates only the folders, not the file, and a second call on existing folders must not fail.
  EnsureFolderFor(file);
  EnsureFolderFor(file);  // already there: fine
  struct stat st {};
  ASSERT_EQ(::stat(Path("home/.config/ombrix").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The created folder is open to its owner only, mode 0700.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_FALSE(Exists("home/.config/ombrix/ombrix.tag"));
}

TEST_F(EnsureFolderTest, AFileInTheWayIsAnErrorNamingIt) {
  // A regular file named home blocks the folders below it; the error names that blocking path and
  // carries a non-empty detail.
  WriteBytes("home", "not a folder");
  try {
    EnsureFolderFor(Path("home/.config/ombrix/ombrix.tag"));
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create folder " + Path("home"));
    EXPECT_FALSE(e.detail().empty());
  }
}

}  // namespace
}  // namespace ombrix
