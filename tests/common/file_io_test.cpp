/*
 * Tests saving files with WriteFileLines and AtomicFileWriter in a temporary folder. It covers
 * writing through symbolic links, refusing a read-only file, a file name of the full length, and a
 * writer dropped before it finishes. Lines are saved with CR LF ends, so {"new"} reads back as
 * "new\r\n".
 */
#include "common/file_io.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "common/error.h"
#include "support/read_only.h"
#include "support/temp_dir.h"

namespace ombrix {
namespace {

class FileIoTest : public test::TempDirTest {
 protected:
  void Write(const std::string& name) { WriteFileLines(Path(name), {"new"}); }
  // Gives the permission bits, setuid, setgid and sticky included. The stat result is not checked,
  // so a missing file gives 0.
  unsigned ModeOf(const std::string& name) const {
    struct stat st {};
    ::stat(Path(name).c_str(), &st);
    return st.st_mode & 07777;
  }
};

TEST_F(FileIoTest, ASaveWritesThroughSymbolicLinksAndKeepsThem) {
  std::filesystem::create_directory(dir_ / "real");
  WriteBytes("real/page.txt", "old");
  ::chmod(Path("real/page.txt").c_str(), 0640);
  std::filesystem::create_symlink("real/page.txt", dir_ / "link.txt");
  Write("link.txt");
  // The save must write into the link's target and must not put a regular file in the link's
  // place.
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(ReadBytes("real/page.txt"), "new\r\n");
  // The target keeps its mode 0640 after the save.
  EXPECT_EQ(ModeOf("real/page.txt"), 0640u);

  // A link to nothing yet makes its target, as a shell's ">" does.
  std::filesystem::create_symlink("real/fresh.txt", dir_ / "dangling.txt");
  Write("dangling.txt");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "dangling.txt"));
  EXPECT_EQ(ReadBytes("real/fresh.txt"), "new\r\n");
}

TEST_F(FileIoTest, AReadOnlyFileIsNotReplaced) {
  WriteBytes("page.txt", "old");
  // The test is skipped wherever SetReadOnly reports that it could not make the file read-only.
  if (!test::SetReadOnly(Path("page.txt"), true)) GTEST_SKIP() << "cannot make a file read-only here";
  try {
    Write("page.txt");
    ADD_FAILURE() << "replaced a read-only file";
  } catch (const Error& e) {
    // The error names the file that was asked for, not a helper file.
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + Path("page.txt"));
  }
  test::SetReadOnly(Path("page.txt"), false);
  EXPECT_EQ(ReadBytes("page.txt"), "old");
}

TEST_F(FileIoTest, LongNamesGetHelperNamesThatFit) {
  // A name of 255 bytes is the usual limit for one file name, so a helper name made by adding to
  // it would not fit unless it is shortened.
  const std::string name = std::string(255, 'n');
  Write(name);
  EXPECT_EQ(ReadBytes(name), "new\r\n");
}

TEST_F(FileIoTest, ADroppedWriterLeavesNothing) {
  {
    AtomicFileWriter out(Path("page.txt"));
    // The writer is destroyed at the end of this block without a commit, so the target must not
    // appear.
    out.Write(std::string(1 << 20, 'x'));  // more than the buffer: the helper file is made
  }
  EXPECT_FALSE(Exists("page.txt"));
}

}  // namespace
}  // namespace ombrix
