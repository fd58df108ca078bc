/*
 * Tests InPlaceConversion, which rewrites a page by the TagSetup's rules and keeps the old bytes
 * under the name BackupName gives. The tests check that mode, owner, extended attributes and links
 * survive, and that a stop, a failure or a change made by another program leaves the file and any
 * earlier backup as they were. They also check that one ConversionRun refuses a file, alias or
 * backup it has already handled, and that Prepare and Commit split the work so a second commit on
 * a changed file is refused. Each test works in its own temporary folder, and Path, WriteBytes,
 * ReadBytes and Exists are taken relative to it.
 */
#include "conversion/in_place.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>

#include "common/error.h"
#include "conversion/backup.h"
#include "support/read_only.h"
#include "support/recording_observer.h"
#include "support/temp_dir.h"

namespace ombrix {
namespace {

TEST(BackupName, ReplacesTheFirstCharacterAfterTheDot) {
  // The character after the last dot becomes '~' ("page.shtml" gives "page.~html"); a final dot
  // gains one. With no dot after the last '/' or '\', a '~' is appended.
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
  // A numbered backup appends ".~N~" to the whole name.
  EXPECT_EQ(NumberedBackupName("dir/page.html", 12), "dir/page.html.~12~");
  // Both forms count as backups, but a '~' that is not right after a dot or at the end does not.
  for (const char* backup : {"page.~tml", "x.~", "readme~", "page.html.~3~"}) EXPECT_TRUE(IsBackupName(backup));
  for (const char* page : {"page.html", "a~b.html", "x.h"}) EXPECT_FALSE(IsBackupName(page));
}

class InPlaceTest : public test::TempDirTest {
 protected:
  // Each call builds a fresh conversion with no shared run, so calls never refuse each other.
  ConversionOutcome Convert(const std::string& name) { return InPlaceConversion(Path(name)).Run(setup, observer); }
  // Expects a conversion of `name` to fail with a message starting `prefix`.
  void ExpectFailure(const std::string& name, const std::string& prefix) {
    try {
      Convert(name);
      ADD_FAILURE() << "conversion of " << name << " succeeded";
    } catch (const Error& e) {
      // rfind with position 0 matches only at the start, so this checks a prefix.
      EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
    }
  }

  TagSetup setup;
  test::RecordingObserver observer;
};

TEST_F(InPlaceTest, ConvertsAndKeepsTheOldBytesUnderTheBackupName) {
  // The old text has an upper-case tag, a non-UTF-8 byte, a blank line, runs of spaces and a CR
  // LF.
  const std::string old = "<FONT size=2>caf\xe9</FONT>\n\n  <p>  x\r\n";
  WriteBytes("page.html", old);
  ::chmod(Path("page.html").c_str(), 0640);
  setup.remove = {"font"};
  Convert("page.html");
  // The font tags are gone, the blank line is dropped, each run of spaces shrinks to one, the byte
  // passes unchanged and every line ends in CR LF.
  EXPECT_EQ(ReadBytes("page.html"), "caf\xe9\r\n <p> x\r\n");
  EXPECT_EQ(ReadBytes("page.~tml"), old);
  struct stat st {};
  ASSERT_EQ(::stat(Path("page.html").c_str(), &st), 0);
  // The permission bits of the new text match the old file's.
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A second conversion replaces the backup by the once-converted text.
  setup.remove.clear();
  // This second conversion has its own run, so it is not refused, and its backup is the first
  // result.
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
  // 250 lines, so a yield comes while lines remain.
  for (int i = 1; i <= 250; ++i) old += "line " + std::to_string(i) + "\n";
  WriteBytes("long.htm", old);
  WriteBytes("long.~tm", "an earlier backup");
  // The observer asks for a stop at its first yield.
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
  // With 100 lines, the stop at the yield is expected to be too late to cancel: the file is
  // converted and backed up.
  EXPECT_EQ(Convert("page.html"), ConversionOutcome::Converted);
  EXPECT_EQ(ReadBytes("page.~tml"), old);
  EXPECT_EQ(ReadBytes("page.html").substr(0, 6), "1\r\n2\r\n");
}

TEST_F(InPlaceTest, ConversionsOnTwoThreadsShareNothing) {
  std::string page;
  for (int i = 0; i < 3000; ++i) page += "<FONT size=2>Hi</FONT>&nbsp;\n<P align=x>there  </P>\n";
  // The two setups differ, so their results differ as well, which is checked below.
  const TagSetup byFont{{}, {"font"}, {}, false};
  const TagSetup byP{{}, {}, {"p"}, true};
  // What each setup makes of the page when its conversion runs alone.
  WriteBytes("alone-a.html", page);
  WriteBytes("alone-b.html", page);
  PassObserver quiet;
  // Single-threaded results serve as the reference for the concurrent runs.
  InPlaceConversion(Path("alone-a.html")).Run(byFont, quiet);
  InPlaceConversion(Path("alone-b.html")).Run(byP, quiet);

  WriteBytes("a.html", page);
  WriteBytes("b.html", page);
  test::RecordingObserver seenA, seenB;
  std::exception_ptr errorA, errorB;
  // Any exception is caught and kept, because one escaping a thread's function would end the
  // program with std::terminate.
  const auto convert = [this](const char* name, const TagSetup& s, PassObserver& o, std::exception_ptr& error) {
    try {
      InPlaceConversion(Path(name)).Run(s, o);
    } catch (...) {
      error = std::current_exception();
    }
  };
  // std::thread copies its arguments, so std::cref and std::ref pass the setup, observer and error
  // slot by reference.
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
  // One entry per line done: 3000 repeats of two lines each.
  EXPECT_EQ(seenA.linesDone.size(), 6000u);
  // 60 yields for those 6000 lines.
  EXPECT_EQ(seenB.yields, 60);
}

TEST_F(InPlaceTest, AMissingFileOrAFolderChangesNothing) {
  ExpectFailure("missing.html", "Cannot open file " + Path("missing.html"));
  EXPECT_FALSE(Exists("missing.~tml"));
  std::filesystem::create_directory(dir_ / "folder.html");
  // A folder under a page's name fails at the same step as a missing file, and gets no backup
  // either.
  ExpectFailure("folder.html", "Cannot open file " + Path("folder.html"));
  EXPECT_FALSE(Exists("folder.~tml"));
}

TEST_F(InPlaceTest, NoBackupMeansTheFileIsUntouched) {
  WriteBytes("page.html", "<b>x</b>\n");
  // A non-empty folder holds the backup name, so the backup cannot be made.
  std::filesystem::create_directories(dir_ / "page.~tml" / "inside");  // the backup name is taken by a folder
  ExpectFailure("page.html", "Cannot create backup file " + Path("page.~tml"));
  EXPECT_EQ(ReadBytes("page.html"), "<b>x</b>\n");
}

TEST_F(InPlaceTest, AnUnwritableFolderChangesNothing) {
  WriteBytes("page.html", "<b>x</b>\n");
  // The test is skipped when the folder cannot be made unwritable.
  if (!test::SetReadOnly(dir_.string(), true)) GTEST_SKIP() << "cannot make a folder unwritable here";
  ExpectFailure("page.html", "Cannot create file " + Path("page.html"));
  // Writability comes back before the remaining checks.
  test::SetReadOnly(dir_.string(), false);
  EXPECT_EQ(ReadBytes("page.html"), "<b>x</b>\n");
  EXPECT_FALSE(Exists("page.~tml"));
}

}  // namespace
}  // namespace ombrix

namespace ombrix {
namespace {

// chain.html leads through link.htm to real/page.html, two links deep.
TEST_F(InPlaceTest, ASymbolicLinkIsConvertedThroughAndStays) {
  std::filesystem::create_directory(dir_ / "real");
  WriteBytes("real/page.html", "<b>x</b>\n");
  std::filesystem::create_symlink("real/page.html", dir_ / "link.htm");
  std::filesystem::create_symlink("link.htm", dir_ / "chain.html");
  setup.remove = {"b"};
  EXPECT_EQ(Convert("chain.html"), ConversionOutcome::Converted);
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "chain.html"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.htm"));
  // The real file is converted while both links stay links.
  EXPECT_EQ(ReadBytes("real/page.html"), "x\r\n");
  // The backup is named from the real file and sits beside it, not beside either link.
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
  // 245 letters plus ".html" make a 250-byte name; a helper name made longer than this could pass
  // the usual 255-byte limit.
  const std::string name = std::string(245, 'n') + ".html";
  WriteBytes(name, "<b>x</b>\n");
  setup.remove = {"b"};
  EXPECT_EQ(Convert(name), ConversionOutcome::Converted);
  EXPECT_EQ(ReadBytes(name), "x\r\n");
  EXPECT_EQ(ReadBytes(std::string(245, 'n') + ".~tml"), "<b>x</b>\n");
}

TEST_F(InPlaceTest, AFileWhoseNameIsItsOwnBackupNameIsRefused) {
  // Each name is its own backup name: for "page.~tml", the character after the dot is already '~'.
  for (const char* name : {"page.~tml", "x.~"}) {
    WriteBytes(name, "<b>x</b>\n");
    EXPECT_THROW(Convert(name), ConversionRefused) << name;
    EXPECT_EQ(ReadBytes(name), "<b>x</b>\n");
  }
  // Only the two pages remain, with no backup or helper file beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2);
}

// A conversion cut short after its backup leaves the backup a hard link of
// the file; the retry must not leave its helper link behind (the fixture
// checks).
TEST_F(InPlaceTest, ARetryAfterABackupLeavesNoHelperBehind) {
  WriteBytes("page.html", "<b>x</b>\n");
  // The hard link stands in for the backup left by a conversion cut short.
  std::filesystem::create_hard_link(dir_ / "page.html", dir_ / "page.~tml");
  setup.remove = {"b"};
  EXPECT_EQ(Convert("page.html"), ConversionOutcome::Converted);
  EXPECT_EQ(ReadBytes("page.html"), "x\r\n");
  // The backup still holds the old bytes after the retry replaced the page's text.
  EXPECT_EQ(ReadBytes("page.~tml"), "<b>x</b>\n");
}

TEST_F(InPlaceTest, ARunNeverReplacesABackupOneOfItsFilesMade) {
  std::filesystem::create_directory(dir_ / "d");
  // Each file holds its own name, so a backup shows whose bytes it kept.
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
  // x.c would back up to x.~, which already holds x.h's old bytes.
  EXPECT_EQ(refusal("d/x.c"), "its backup x.~ is that of " + Path("d/x.h") + ", converted earlier in this run");
  convert("d/p.html");
  // A path with "./" in it and a link both reach the converted file and are refused by its name.
  EXPECT_EQ(refusal("d/./p.html"), "it is " + Path("d/p.html") + ", converted earlier in this run");
  EXPECT_EQ(refusal("d/link.html"), "it is " + Path("d/p.html") + ", converted earlier in this run");
  EXPECT_EQ(refusal("d/p.html"), "it was converted earlier in this run");
  convert("d/readme");
  // readme~ is the backup that readme's conversion made.
  EXPECT_EQ(refusal("d/readme~"), "it is the backup of " + Path("d/readme") + ", converted earlier in this run");
  // x.h's backup is unchanged and x.c untouched after its refusal.
  EXPECT_EQ(ReadBytes("d/x.~"), "d/x.h");
  EXPECT_EQ(ReadBytes("d/x.c"), "d/x.c");

  // Numbered backups are never shared.
  ConversionRun numbered(BackupMode::Numbered);
  InPlaceConversion(Path("d/x.c"), numbered).Run(setup, quiet);
  // In numbered mode, x.c's first backup is number 1 and shares no name with x.h's.
  EXPECT_EQ(ReadBytes("d/x.c.~1~"), "d/x.c");
}

TEST_F(InPlaceTest, AFifoIsRefusedAtOnce) {
  // A FIFO with no writer makes the test wait if the conversion blocks opening it for reading, so
  // a prompt refusal is checked too.
  ASSERT_EQ(::mkfifo(Path("pipe.html").c_str(), 0644), 0);
  try {
    Convert("pipe.html");
    ADD_FAILURE() << "converted a FIFO";
  } catch (const Error& e) {
    // what() carries the open message, while detail() carries the reason.
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + Path("pipe.html"));
    EXPECT_EQ(e.detail(), "it is a FIFO, not a regular file");
  }
}

}  // namespace
}  // namespace ombrix

namespace ombrix {
namespace {

std::string BigPage(int lines) {
  std::string page;
  // Numbered lines make each line differ from the others.
  for (int i = 0; i < lines; ++i) page += "line " + std::to_string(i) + " of a long page\n";
  return page;
}

// What is done to the file while its conversion reads it, by another
// program: each must leave the file as that program left it, and no backup.
TEST_F(InPlaceTest, AFileChangedWhileConvertingIsLeftAsItIs) {
  // Each row is a change another program might make at the first yield.
  const struct {
    const char* what;
    std::function<void()> change;
  } rows[] = {
      {"appended to", [this] { std::ofstream(Path("page.html"), std::ios::app) << "more\n"; }},
      {"replaced by an editor's save",
       [this] {
         WriteBytes("edited.tmp", "edited\n");
         // rename puts a new file under the page's name, while the old file may still be open for
         // reading.
         std::filesystem::rename(dir_ / "edited.tmp", dir_ / "page.html");
       }},
      {"swapped for a link to a file outside",
       [this] {
         std::filesystem::remove(dir_ / "page.html");
         // The page's name now leads outside, to a file that must not be written.
         std::filesystem::create_symlink("victim.conf", dir_ / "page.html");
       }},
  };
  // The first line changes under the setup, and the 300 further lines give yields before the end.
  const std::string page = "<b>x</b>\n" + BigPage(300);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // The files of the previous row are removed first.
    for (const char* name : {"page.html", "page.~tml", "victim.conf"}) std::filesystem::remove(dir_ / name);
    WriteBytes("page.html", page);
    WriteBytes("victim.conf", "secret\n");
    test::RecordingObserver o;
    bool changed = false;
    o.onYield = [&](test::RecordingObserver&) {
      // std::exchange lets the change happen at the first yield only.
      if (!std::exchange(changed, true)) row.change();
    };
    // The lambda runs at once and gives the refusal's detail, or "converted".
    const std::string before = [&] {
      setup.remove = {"b"};
      try {
        InPlaceConversion(Path("page.html")).Run(setup, o);
      } catch (const FileRefused& e) {
        return e.detail();
      }
      return std::string("converted");
    }();
    EXPECT_TRUE(changed);
    EXPECT_EQ(before, "changed while converting; left as it is");
    EXPECT_FALSE(Exists("page.~tml"));
    EXPECT_EQ(ReadBytes("victim.conf"), "secret\n");
    // The page must not start with the converted first line.
    EXPECT_NE(ReadBytes("page.html").substr(0, 3), "x\r\n");
  }
}

// Two runs over one file: the second must not back up the first's result
// as if it were the original.
TEST_F(InPlaceTest, OfTwoConversionsOfOneFileTheLaterOneFails) {
  WriteBytes("page.html", "<b>x</b>\n");
  setup.remove = {"b"};
  ConversionRun first, second;
  PassObserver quiet;
  InPlaceConversion a(Path("page.html"), first), b(Path("page.html"), second);
  // Both prepare from the same old text, each in its own run.
  ASSERT_EQ(a.Prepare(setup, quiet, "\n"), ConversionOutcome::Converted);
  ASSERT_EQ(b.Prepare(setup, quiet, "\n"), ConversionOutcome::Converted);
  a.Commit();
  // After a's commit the file is no longer what b prepared from, so b's commit is refused.
  EXPECT_THROW(b.Commit(), FileRefused);
  EXPECT_EQ(ReadBytes("page.html"), "x\n");
  // The backup holds the original, not a's result.
  EXPECT_EQ(ReadBytes("page.~tml"), "<b>x</b>\n");
}

// A name a walk found is taken only as it was found: not through a link put
// in its place, nor through a folder swapped for a link.
TEST_F(InPlaceTest, AWalkedNameNeverLeadsOutOfItsTree) {
  std::filesystem::create_directories(dir_ / "site" / "sub");
  std::filesystem::create_directories(dir_ / "outside");
  WriteBytes("victim.conf", "<b>secret</b>\n");
  WriteBytes("outside/page.html", "<b>secret</b>\n");
  // A file link inside the tree leads to a file outside it.
  std::filesystem::create_symlink("../../victim.conf", dir_ / "site" / "sub" / "page.html");
  // A folder link inside the tree leads to a folder outside it.
  std::filesystem::create_directory_symlink("../outside", dir_ / "site" / "linked");
  setup.remove = {"b"};
  // The length of the tree's root path goes to the constructor, marking the name as one a walk
  // found there.
  const std::size_t root = Path("site").size();
  for (const char* name : {"site/sub/page.html", "site/linked/page.html"}) {
    ConversionRun run;
    try {
      InPlaceConversion(Path(name), run, root).Run(setup, observer);
      ADD_FAILURE() << name << " was converted";
    } catch (const Error& e) {
      EXPECT_EQ(e.detail(), "not a regular file") << name;
    }
  }
  EXPECT_EQ(ReadBytes("victim.conf"), "<b>secret</b>\n");
  EXPECT_EQ(ReadBytes("outside/page.html"), "<b>secret</b>\n");
  EXPECT_FALSE(Exists("victim.~onf") || Exists("outside/page.~tml"));

  // The same names given by the user are followed, as links always were.
  ConversionRun run;
  // Without the root length, the name is taken as the user's and the link is followed.
  InPlaceConversion(Path("site/linked/page.html"), run).Run(setup, observer);
  EXPECT_EQ(ReadBytes("outside/page.html"), "secret\r\n");
}

// The new text starts with the part that matched, read again from the file:
// wherever the first change falls, the result is what a full write gives.
TEST_F(InPlaceTest, AFileWrittenFromItsFirstChangeOnIsWhole) {
  const std::string big = BigPage(20000);  // larger than the write buffer
  const std::pair<const char*, std::string> pages[] = {
      {"at the start", "<b>x</b>\n" + big},       {"in the middle", big + "<b>x</b>\n" + big},
      {"at the end", big + "<b>x</b>\n"},         {"a last line without its break", big + "<b>last</b>"},
      {"a last line that goes", big + "<b></b>"},
  };
  setup.remove = {"b"};
  PassObserver quiet;
  for (const auto& [what, page] : pages) {
    SCOPED_TRACE(what);
    WriteBytes("full.html", page);
    WriteBytes("late.html", page);
    // Neither run makes a backup; they differ only in their second flag.
    ConversionRun full(BackupMode::None, false), skipping(BackupMode::None, true);
    InPlaceConversion(Path("full.html"), full).Run(setup, quiet, "\n");
    EXPECT_EQ(InPlaceConversion(Path("late.html"), skipping).Run(setup, quiet, "\n"), ConversionOutcome::Converted);
    // The file the `skipping` run writes must equal the full write byte for byte.
    EXPECT_EQ(ReadBytes("late.html"), ReadBytes("full.html"));
    // The page must really have changed, or the comparison would prove nothing.
    EXPECT_NE(ReadBytes("late.html"), page);
  }
}

// ACL entries and extended attributes stay with the new text.
TEST_F(InPlaceTest, ACLsAndExtendedAttributesAreKept) {
  WriteBytes("page.html", "<b>x</b>\n");
  const std::string path = Path("page.html");
  const std::string note = "kept";
  // The test is skipped where user attributes are not supported.
  if (::setxattr(path.c_str(), "user.note", note.data(), note.size(), 0) != 0)
    GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
  // An access ACL as the kernel stores it: owner rw, user 33 r, group r,
  // mask r, others r.
  struct Entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  const Entry entries[] = {{0x01, 6, ~0u}, {0x02, 4, 33}, {0x04, 4, ~0u}, {0x10, 4, ~0u}, {0x20, 4, ~0u}};
  std::string acl(4, '\0');
  acl[0] = 2;  // version
  acl.append(reinterpret_cast<const char*>(entries), sizeof entries);
  // Where ACLs are not supported, only the user attribute is checked.
  const bool hasAcl = ::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  setup.remove = {"b"};
  ASSERT_EQ(Convert("page.html"), ConversionOutcome::Converted);
  const auto get = [&](const char* name) {
    std::string value(256, '\0');
    const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
    // A failed getxattr returns -1, and this maps it to an empty value.
    value.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return value;
  };
  EXPECT_EQ(get("user.note"), note);
  if (hasAcl) {
    EXPECT_EQ(get("system.posix_acl_access"), acl);
  }
}

// A group member converting a shared page cannot give it back to its owner:
// refused, unless the run accepts it.
TEST_F(InPlaceTest, AnOwnerThatCannotBeKeptIsRefusedUnlessAccepted) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can set up a page of another owner";
  // The folder is opened to all, so the unprivileged user can create entries in it.
  std::filesystem::permissions(dir_, std::filesystem::perms::all);
  WriteBytes("page.html", "<b>x</b>\n");
  ASSERT_EQ(::chown(Path("page.html").c_str(), 1234, 5678), 0);
  // Mode 0666 lets the group member write the page.
  ASSERT_EQ(::chmod(Path("page.html").c_str(), 0666), 0);
  setup.remove = {"b"};
  // As another user who is a member of the page's group.
  const auto asMember = [&](bool allow) {
    // Groups and group ids are set before the user id, because after setresuid the process no
    // longer has the privilege to change them; a failure exits with 3.
    const gid_t groups[] = {5678};
    if (::setgroups(1, groups) != 0 || ::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
      std::_Exit(3);
    ConversionRun run(BackupMode::None, true, allow);
    PassObserver quiet;
    try {
      InPlaceConversion(Path("page.html"), run).Run(setup, quiet);
    } catch (const ConversionRefused& e) {
      // The detail is printed to stderr so that EXPECT_EXIT can match it.
      std::fprintf(stderr, "%s\n", e.detail().c_str());
      std::_Exit(1);
    }
    std::_Exit(0);
  };
  // EXPECT_EXIT runs asMember in a child process, so the privilege drop never reaches the test
  // itself.
  EXPECT_EXIT(asMember(false), testing::ExitedWithCode(1), "owner 1234:5678 would become [a-z0-9]+:5678");
  EXPECT_EQ(ReadBytes("page.html"), "<b>x</b>\n");
  EXPECT_EXIT(asMember(true), testing::ExitedWithCode(0), "");
  struct stat st {};
  ASSERT_EQ(::stat(Path("page.html").c_str(), &st), 0);
  EXPECT_EQ(ReadBytes("page.html"), "x\r\n");
  // With the change accepted, the page belongs to the converting user and keeps its group and
  // mode.
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 5678u);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
}

}  // namespace
}  // namespace ombrix
