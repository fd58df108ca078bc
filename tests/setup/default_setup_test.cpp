#include "setup/default_setup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace ombrix {
namespace {

class DefaultSetupTest : public test::TempDirTest {
 protected:
  void Write(const std::string& name, const std::string& remove) {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    WriteBytes(name, "[RemoveTags]\n0=" + remove + "\n");
  }
  std::optional<TagSetup> Load() {
    const auto env = FixedEnvironment({{"HOME", Path("home")}, {"XDG_CONFIG_DIRS", Path("xdg1") + ":" + Path("xdg2")}});
    return LoadDefaultSetup(Path("bin") + "/", env);
  }
  static TagSetup Removing(const std::string& name) { return {{}, {name}, {}}; }
};

// The first file found wins: the user's, then the system folders in their
// order, then the one beside a program in its build tree; the current folder
// never counts.
TEST_F(DefaultSetupTest, LoadsTheFirstFileOfTheSearch) {
  Write("ombrix.tag", "cwd");
  EXPECT_FALSE(Load().has_value());
  Write("bin/ombrix.tag", "program");
  EXPECT_EQ(Load(), Removing("program"));
  Write("xdg2/ombrix/ombrix.tag", "system2");
  EXPECT_EQ(Load(), Removing("system2"));
  Write("xdg1/ombrix/ombrix.tag", "system1");
  EXPECT_EQ(Load(), Removing("system1"));
  Write("home/.config/ombrix/ombrix.tag", "user");
  EXPECT_EQ(Load(), Removing("user"));
}

// The tests run from the build tree; an installed program never looks
// beside itself.
TEST(BuildTreeFolder, IsTheProgramsFolderOnlyInABuildTree) { EXPECT_EQ(BuildTreeFolder(), ProgramFolder()); }

TEST(ProgramFolder, IsTheAbsoluteFolderOfTheRunningProgram) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder + "ombrix_tests"));
}

}  // namespace
}  // namespace ombrix
