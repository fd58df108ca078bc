#include "conversion/in_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <thread>

#include "common/error.h"
#include "conversion/backup.h"
#include "support/read_only.h"
#include "support/recording_observer.h"
#include "support/temp_dir.h"

namespace ombrix {
namespace {

TEST(BackupName, ReplacesTheFirstCharacterAfterTheDot) {
  const std::pair<const char*, const char*> cases[] = {{"page.html", "page.~tml"},
                                                       {"page.htm", "page.~tm"},
                                                       {"page.shtml", "page.~html"},
                                                       {"a.b.c", "a.b.~"},
                                                       {"x.h", "x.~"},
                                                       {"name.", "name.~"},
                                                       {"readme", "readme~"},
                                                       {R"(docs.old\readme)", R"(docs.old\readme~)"},
                                                       {"dir.d/page", "dir.d/page~"}};
  for (const auto& [name, backup] : cases) EXPECT_EQ(BackupName(name), backup) << name;
  EXPECT_EQ(NumberedBackupName("dir/page.html", 12), "dir/page.html.~12~");
  for (const char* backup : {"page.~tml", "x.~", "readme~", "page.html.~3~"}) EXPECT_TRUE(IsBackupName(backup));
  for (const char* page : {"page.html", "a~b.html", "x.h"}) EXPECT_FALSE(IsBackupName(page));
}

class InPlaceTest : public test::TempDirTest {
 protected:
  ConversionOutcome Convert(const std::string& name) { return InPlaceConversion(Path(name)).Run(setup, observer); }
  // Expects a conversion of `name` to fail with a message starting `prefix`.
  void ExpectFailure(const std::string& name, const std::string& prefix) {
    try {
      Convert(name);
      ADD_FAILURE() << "conversion of " << name << " succeeded";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
    }
  }

  TagSetup setup;
  test::RecordingObserver observer;
};

TEST_F(InPlaceTest, ConvertsAndKeepsTheOldBytesUnderTheBackupName) {
  const std::string old = "<FONT size=2>caf\xe9</FONT>\n\n  <p>  x\r\n";
  WriteBytes("page.html", old);
  ::chmod(Path("page.html").c_str(), 0640);
  setup.remove = {"font"};
  Convert("page.html");
  EXPECT_EQ(ReadBytes("page.html"), "caf\xe9\r\n <p> x\r\n");
  EXPECT_EQ(ReadBytes("page.~tml"), old);
  struct stat st {};
  ASSERT_EQ(::stat(Path("page.html").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A second conversion replaces the backup by the once-converted text.
  setup.remove.clear();
  Convert("page.html");
  EXPECT_EQ(ReadBytes("page.~tml"), "caf\xe9\r\n <p> x\r\n");
}

TEST_F(InPlaceTest, AConvertedFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
  WriteBytes("page.html", "<b>x</b>\n");
  ASSERT_EQ(::chown(Path("page.html").c_str(), 1234, 5678), 0);
  Convert("page.html");
  struct stat st {};
  ASSERT_EQ(::stat(Path("page.html").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 5678u);
}

// A stopped conversion must never write a file from a part of its text.
TEST_F(InPlaceTest, AStopLeavesTheFileAndItsOldBackupAsTheyWere) {
  std::string old;
  for (int i = 1; i <= 250; ++i) old += "line " + std::to_string(i) + "\n";
  WriteBytes("long.htm", old);
  WriteBytes("long.~tm", "an earlier backup");
  observer.onYield = [](test::RecordingObserver& o) { o.stop = true; };
  EXPECT_EQ(Convert("long.htm"), ConversionOutcome::Stopped);
  EXPECT_EQ(ReadBytes("long.htm"), old);
  EXPECT_EQ(ReadBytes("long.~tm"), "an earlier backup");
}

TEST_F(InPlaceTest, AStopAfterTheLastLineStillConverts) {
  std::string old;
  for (int i = 1; i <= 100; ++i) old += "<b>" + std::to_string(i) + "</b>\n";
  WriteBytes("page.html", old);
  setup.remove = {"b"};
  observer.onYield = [](test::RecordingObserver& o) { o.stop = true; };
  EXPECT_EQ(Convert("page.html"), ConversionOutcome::Converted);
  EXPECT_EQ(ReadBytes("page.~tml"), old);
  EXPECT_EQ(ReadBytes("page.html").substr(0, 6), "1\r\n2\r\n");
}

TEST_F(InPlaceTest, ConversionsOnTwoThreadsShareNothing) {
  std::string page;
  for (int i = 0; i < 3000; ++i) page += "<FONT size=2>Hi</FONT>&nbsp;\n<P align=x>there  </P>\n";
  const TagSetup byFont{{}, {"font"}, {}, false};
  const TagSetup byP{{}, {}, {"p"}, true};
  // What each setup makes of the page when its conversion runs alone.
  WriteBytes("alone-a.html", page);
  WriteBytes("alone-b.html", page);
  PassObserver quiet;
  InPlaceConversion(Path("alone-a.html")).Run(byFont, quiet);
  InPlaceConversion(Path("alone-b.html")).Run(byP, quiet);

  WriteBytes("a.html", page);
  WriteBytes("b.html", page);
  test::RecordingObserver seenA, seenB;
  std::exception_ptr errorA, errorB;
  const auto convert = [this](const char* name, const TagSetup& s, PassObserver& o, std::exception_ptr& error) {
    try {
      InPlaceConversion(Path(name)).Run(s, o);
    } catch (...) {
      error = std::current_exception();
    }
  };
  std::thread a(convert, "a.html", std::cref(byFont), std::ref(seenA), std::ref(errorA));
  std::thread b(convert, "b.html", std::cref(byP), std::ref(seenB), std::ref(errorB));
  a.join();
  b.join();
  ASSERT_FALSE(errorA || errorB);
  EXPECT_EQ(ReadBytes("a.html"), ReadBytes("alone-a.html"));
  EXPECT_EQ(ReadBytes("b.html"), ReadBytes("alone-b.html"));
  EXPECT_NE(ReadBytes("a.html"), ReadBytes("b.html"));
  EXPECT_EQ(ReadBytes("a.~tml"), page);
  EXPECT_EQ(ReadBytes("b.~tml"), page);
  EXPECT_EQ(seenA.linesDone.size(), 6000u);
  EXPECT_EQ(seenB.yields, 60);
}

TEST_F(InPlaceTest, AMissingFileOrAFolderChangesNothing) {
  ExpectFailure("missing.html", "Cannot open file " + Path("missing.html"));
  EXPECT_FALSE(Exists("missing.~tml"));
  std::filesystem::create_directory(dir_ / "folder.html");
  ExpectFailure("folder.html", "Cannot open file " + Path("folder.html"));
  EXPECT_FALSE(Exists("folder.~tml"));
}

TEST_F(InPlaceTest, NoBackupMeansTheFileIsUntouched) {
  WriteBytes("page.html", "<b>x</b>\n");
  std::filesystem::create_directories(dir_ / "page.~tml" / "inside");  // the backup name is taken by a folder
  ExpectFailure("page.html", "Cannot create backup file " + Path("page.~tml"));
  EXPECT_EQ(ReadBytes("page.html"), "<b>x</b>\n");
}

TEST_F(InPlaceTest, AnUnwritableFolderChangesNothing) {
  WriteBytes("page.html", "<b>x</b>\n");
  if (!test::SetReadOnly(dir_.string(), true)) GTEST_SKIP() << "cannot make a folder unwritable here";
  ExpectFailure("page.html", "Cannot create file " + Path("page.html"));
  test::SetReadOnly(dir_.string(), false);
  EXPECT_EQ(ReadBytes("page.html"), "<b>x</b>\n");
  EXPECT_FALSE(Exists("page.~tml"));
}

}  // namespace
}  // namespace ombrix

namespace ombrix {
namespace {

TEST_F(InPlaceTest, ASymbolicLinkIsConvertedThroughAndStays) {
  std::filesystem::create_directory(dir_ / "real");
  WriteBytes("real/page.html", "<b>x</b>\n");
  std::filesystem::create_symlink("real/page.html", dir_ / "link.htm");
  std::filesystem::create_symlink("link.htm", dir_ / "chain.html");
  setup.remove = {"b"};
  EXPECT_EQ(Convert("chain.html"), ConversionOutcome::Converted);
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "chain.html"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.htm"));
  EXPECT_EQ(ReadBytes("real/page.html"), "x\r\n");
  EXPECT_EQ(ReadBytes("real/page.~tml"), "<b>x</b>\n");
  EXPECT_FALSE(Exists("chain.~tml") || Exists("link.~tm"));
}

TEST_F(InPlaceTest, AFileItMayNotChangeIsRefusedUntouched) {
  WriteBytes("page.html", "<b>x</b>\n");
  if (!test::SetReadOnly(Path("page.html"), true)) GTEST_SKIP() << "cannot make a file read-only here";
  ExpectFailure("page.html", "Cannot create file " + Path("page.html"));
  test::SetReadOnly(Path("page.html"), false);
  EXPECT_EQ(ReadBytes("page.html"), "<b>x</b>\n");
  EXPECT_FALSE(Exists("page.~tml"));
}

// Helper files are named so that they fit wherever the file's name does.
TEST_F(InPlaceTest, NamesOfAnyLengthTheFolderHoldsConvert) {
  const std::string name = std::string(245, 'n') + ".html";
  WriteBytes(name, "<b>x</b>\n");
  setup.remove = {"b"};
  EXPECT_EQ(Convert(name), ConversionOutcome::Converted);
  EXPECT_EQ(ReadBytes(name), "x\r\n");
  EXPECT_EQ(ReadBytes(std::string(245, 'n') + ".~tml"), "<b>x</b>\n");
}

TEST_F(InPlaceTest, AFileWhoseNameIsItsOwnBackupNameIsRefused) {
  for (const char* name : {"page.~tml", "x.~"}) {
    WriteBytes(name, "<b>x</b>\n");
    EXPECT_THROW(Convert(name), ConversionRefused) << name;
    EXPECT_EQ(ReadBytes(name), "<b>x</b>\n");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2);
}

// A conversion cut short after its backup leaves the backup a hard link of
// the file; the retry must not leave its helper link behind (the fixture
// checks).
TEST_F(InPlaceTest, ARetryAfterABackupLeavesNoHelperBehind) {
  WriteBytes("page.html", "<b>x</b>\n");
  std::filesystem::create_hard_link(dir_ / "page.html", dir_ / "page.~tml");
  setup.remove = {"b"};
  EXPECT_EQ(Convert("page.html"), ConversionOutcome::Converted);
  EXPECT_EQ(ReadBytes("page.html"), "x\r\n");
  EXPECT_EQ(ReadBytes("page.~tml"), "<b>x</b>\n");
}

TEST_F(InPlaceTest, ARunNeverReplacesABackupOneOfItsFilesMade) {
  std::filesystem::create_directory(dir_ / "d");
  for (const char* name : {"d/x.h", "d/x.c", "d/p.html", "d/readme", "d/readme~"}) WriteBytes(name, name);
  std::filesystem::create_symlink("p.html", dir_ / "d" / "link.html");
  ConversionRun run;
  PassObserver quiet;
  const auto convert = [&](const std::string& name) { return InPlaceConversion(Path(name), run).Run(setup, quiet); };
  const auto refusal = [&](const std::string& name) -> std::string {
    try {
      convert(name);
    } catch (const ConversionRefused& e) {
      return e.detail();
    }
    return "converted";
  };
  convert("d/x.h");
  EXPECT_EQ(refusal("d/x.c"), "its backup x.~ is that of " + Path("d/x.h") + ", converted earlier in this run");
  convert("d/p.html");
  EXPECT_EQ(refusal("d/./p.html"), "it is " + Path("d/p.html") + ", converted earlier in this run");
  EXPECT_EQ(refusal("d/link.html"), "it is " + Path("d/p.html") + ", converted earlier in this run");
  EXPECT_EQ(refusal("d/p.html"), "it was converted earlier in this run");
  convert("d/readme");
  EXPECT_EQ(refusal("d/readme~"), "it is the backup of " + Path("d/readme") + ", converted earlier in this run");
  EXPECT_EQ(ReadBytes("d/x.~"), "d/x.h");
  EXPECT_EQ(ReadBytes("d/x.c"), "d/x.c");

  // Numbered backups are never shared.
  ConversionRun numbered(BackupMode::Numbered);
  InPlaceConversion(Path("d/x.c"), numbered).Run(setup, quiet);
  EXPECT_EQ(ReadBytes("d/x.c.~1~"), "d/x.c");
}

TEST_F(InPlaceTest, AFifoIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(Path("pipe.html").c_str(), 0644), 0);
  try {
    Convert("pipe.html");
    ADD_FAILURE() << "converted a FIFO";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + Path("pipe.html"));
    EXPECT_EQ(e.detail(), "it is a FIFO, not a regular file");
  }
}

}  // namespace
}  // namespace ombrix
