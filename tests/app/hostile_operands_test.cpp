// What `ombrix-strip -i` makes of operands that are not plain pages: each
// either converted whole or refused with a message, none waited on, and no
// text lost (the fixture also checks that no helper file stays).
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/read_only.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace ombrix {
namespace {

namespace fs = std::filesystem;

// Sets or clears an inode flag (FS_APPEND_FL...); false where the file
// system or the user may not.
bool SetInodeFlag(const std::string& path, int flag, bool on) {
  // O_NONBLOCK keeps the open from waiting should the path ever name a FIFO; read access is
  // enough, since the flags are read and set by ioctl on the descriptor.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  // The current flags are read first, so only the one bit given changes and every other flag the
  // file has is written back as it was.
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    // For example, with FS_APPEND_FL and on true the bit is ORed in; with on false it is masked
    // out and the rest stay.
    flags = on ? (flags | flag) : (flags & ~flag);
    // Setting the append-only or immutable flag is refused without privilege or on a file system
    // lacking these flags, and the false result lets a row skip itself.
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

// Binding a Unix socket to a path creates a socket file there, and the file stays after the
// descriptor is closed; false when the socket or the bind fails or the path is too long.
bool MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must hold the path and its terminating NUL, which the zeroed address supplies, so the
  // length must be strictly less than the array; a deep temporary folder can make this fail.
  if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
  path.copy(address.sun_path, path.size());
  const bool made = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return made;
}

// A page and what removing b makes of it: "<b>x</b>\n" loses both tags and becomes "x\n", so a
// converted file reads kNew and its backup kOld.
constexpr const char* kOld = "<b>x</b>\n";
constexpr const char* kNew = "x\n";

// Runs the tool in place on one odd operand per row and checks what the folder holds afterwards.
class HostileOperands : public test::TempDirTest {
 protected:
  // One case: how to build the operand, the words passed, the exit status and full standard error
  // expected, and a check run on the folder once the tool has ended.
  struct Row {
    const char* what;
    std::function<bool()> prepare;  // false: this system cannot set the row up
    std::vector<std::string> operands;
    int status;
    std::string err;  // what standard error says, all of it
    // Runs after the tool; rows that set a flag or mode clear it here first, so the check can read
    // the file and the next row's remove_all can delete it.
    std::function<void()> check;
  };

  void Page(const std::string& name) { WriteBytes(name, kOld); }
  void ExpectOld(const std::string& name) { EXPECT_EQ(ReadBytes(name), kOld) << name; }
  // Text is lost neither way: the name holds the stripped page and the backup holds the original
  // bytes.
  void ExpectConverted(const std::string& name, const std::string& backup) {
    EXPECT_EQ(ReadBytes(name), kNew) << name;
    EXPECT_EQ(ReadBytes(backup), kOld) << backup;
  }
  // Counts entries directly in a folder under dir_, not below it; directory_iterator skips "." and
  // "..", so the count shows whether a backup or helper file was left beside the operand.
  std::size_t Entries(const std::string& folder = ".") {
    return std::distance(fs::directory_iterator(dir_ / folder), {});
  }

  // dir_ is emptied and recreated before each row, so nothing one row leaves reaches the next; a
  // row that cannot be prepared prints why and passes.
  void RunRow(const Row& row) {
    SCOPED_TRACE(row.what);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    if (!row.prepare()) {
      std::cout << "skipped: " << row.what << " cannot be set up here\n";
      return;
    }
    // -i converts in place; "--" ends the options, so an operand such as "-dash.html" is taken as
    // a name, not an option.
    std::vector<std::string> args{"--no-setup", "-i", "--remove", "b", "--"};
    args.insert(args.end(), row.operands.begin(), row.operands.end());
    // Runs with empty standard input and dir_ as working folder, so the relative operands name
    // files there.
    const auto r = test::RunStripTool(args, "", dir_.string());
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(r.err, row.err);
    row.check();
  }
};

TEST_F(HostileOperands, EachIsConvertedWholeOrRefusedWithoutLosingText) {
  // 245 letters plus ".html" make a 250-byte name; its backup, 245 letters plus ".~tml", is 250
  // bytes too, close to the 255-byte name limit of common Linux file systems.
  const std::string longName = std::string(245, 'l') + ".html";
  const Row rows[] = {
      {"a FIFO",
       [&] { return ::mkfifo(Path("pipe.html").c_str(), 0644) == 0; },
       {"pipe.html"},
       1,
       "ombrix-strip: pipe.html: it is a FIFO, not a regular file\n",
       [&] { EXPECT_EQ(Entries(), 1u); }},
      {"a device",
       [&] { return ::geteuid() == 0 && ::mknod(Path("null.html").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
       {"null.html"},
       1,
       "ombrix-strip: null.html: it is a device, not a regular file\n",
       [&] { EXPECT_EQ(Entries(), 1u); }},
      {"a folder",
       [&] { return fs::create_directory(dir_ / "folder.html"); },
       {"folder.html"},
       1,
       "ombrix-strip: folder.html: it is a directory\n",
       [&] { EXPECT_EQ(Entries(), 1u); }},
      {"a link to a file",
       [&] {
         // The page lies in a subfolder, so the link and its target are in different folders.
         fs::create_directory(dir_ / "real");
         Page("real/page.html");
         fs::create_symlink("real/page.html", dir_ / "link.html");
         return true;
       },
       {"link.html"},
       0,
       "",
       [&] {
         // The link itself is not replaced; the page it points to is converted and its backup made
         // beside the target, so the top folder still holds only real and link.html.
         EXPECT_TRUE(fs::is_symlink(dir_ / "link.html"));
         ExpectConverted("real/page.html", "real/page.~tml");
         EXPECT_EQ(Entries(), 2u);
       }},
      {"a link to a folder",
       [&] {
         // A link to a folder is refused as a directory; the two entries counted are folder and
         // dir.html.
         fs::create_directory(dir_ / "folder");
         fs::create_directory_symlink("folder", dir_ / "dir.html");
         return true;
       },
       {"dir.html"},
       1,
       "ombrix-strip: dir.html: it is a directory\n",
       [&] { EXPECT_EQ(Entries(), 2u); }},
      {"a dangling link",
       [&] { return fs::create_symlink("nowhere.html", dir_ / "dangling.html"), true; },
       {"dangling.html"},
       1,
       "ombrix-strip: dangling.html: No such file or directory\n",
       [&] { EXPECT_EQ(Entries(), 1u); }},
      {"a file with two hard links",
       [&] {
         Page("one.html");
         fs::create_hard_link(dir_ / "one.html", dir_ / "two.html");
         return true;
       },
       {"one.html"},
       0,
       "",
       [&] {
         // one.html gets a new file rather than new bytes in the shared one, which is why two.html
         // still reads the old page.
         ExpectConverted("one.html", "one.~tml");
         ExpectOld("two.html");  // the other name keeps the old file
       }},
      {"a read-only file",
       [&] {
         Page("ro.html");
         // Whether the refusal reads as a permission or an operation error depends on the user, so
         // the expected message picks by euid.
         return test::SetReadOnly(Path("ro.html"), true);
       },
       {"ro.html"},
       1,
       std::string("ombrix-strip: ro.html: cannot write: ") +
           (::geteuid() == 0 ? "Operation not permitted\n" : "Permission denied\n"),
       [&] {
         // The flag is cleared before reading, so the check and the next row's remove_all can
         // reach the file.
         test::SetReadOnly(Path("ro.html"), false);
         ExpectOld("ro.html");
         EXPECT_EQ(Entries(), 1u);
       }},
      {"a file without write permission, for root too",
       [&] {
         Page("r444.html");
         // Root could write to a 0444 file, yet the expected message is the same for every user,
         // so the refusal must follow from the mode alone.
         return ::chmod(Path("r444.html").c_str(), 0444) == 0;
       },
       {"r444.html"},
       1,
       "ombrix-strip: r444.html: cannot write: Permission denied\n",
       [&] {
         ExpectOld("r444.html");
         EXPECT_EQ(Entries(), 1u);
       }},
      {"an append-only file with an older backup",
       [&] {
         Page("log.html");
         WriteBytes("log.~tml", "older");
         // The older backup must survive: the check reads "older" again, so the refusal comes
         // before the backup is replaced.
         return SetInodeFlag(Path("log.html"), FS_APPEND_FL, true);
       },
       {"log.html"},
       1,
       "ombrix-strip: log.html: cannot write: Operation not permitted\n",
       [&] {
         SetInodeFlag(Path("log.html"), FS_APPEND_FL, false);
         ExpectOld("log.html");
         EXPECT_EQ(ReadBytes("log.~tml"), "older");
       }},
      {"an older backup that is immutable",
       [&] {
         Page("keep.html");
         WriteBytes("keep.~tml", "older");
         // An immutable backup cannot be replaced, so the run must stop before the page is
         // touched.
         return SetInodeFlag(Path("keep.~tml"), FS_IMMUTABLE_FL, true);
       },
       {"keep.html"},
       1,
       "ombrix-strip: keep.html: cannot create backup file keep.~tml: Operation not permitted\n",
       [&] {
         SetInodeFlag(Path("keep.~tml"), FS_IMMUTABLE_FL, false);
         ExpectOld("keep.html");
         EXPECT_EQ(ReadBytes("keep.~tml"), "older");
         // Two entries, the page and its older backup: no helper file stayed.
         EXPECT_EQ(Entries(), 2u);
       }},
      {"a page whose name starts like a helper's",
       [&] { return Page(".ombrix-x.html"), true; },
       {".ombrix-x.html"},
       0,
       "",
       [&] { ExpectConverted(".ombrix-x.html", ".ombrix-x.~tml"); }},
      {"a file in a read-only folder",
       [&] {
         fs::create_directory(dir_ / "locked");
         Page("locked/page.html");
         // With the folder read-only, no backup or helper can be made beside the page.
         return test::SetReadOnly(Path("locked"), true);
       },
       {"locked/page.html"},
       1,
       std::string("ombrix-strip: locked/page.html: cannot create a file in its directory: ") +
           (::geteuid() == 0 ? "Operation not permitted\n" : "Permission denied\n"),
       [&] {
         test::SetReadOnly(Path("locked"), false);
         ExpectOld("locked/page.html");
         // Only the page is inside locked: no backup or helper stayed.
         EXPECT_EQ(Entries("locked"), 1u);
       }},
      {"a name that is its own backup name",
       [&] { return Page("page.~tml"), true; },
       {"page.~tml"},
       1,
       "ombrix-strip: page.~tml: its name is its own backup name\n",
       [&] { ExpectOld("page.~tml"); }},
      {"two names sharing one backup name",
       [&] {
         // The backup name puts "~" in place of the extension's first letter: page.html gives
         // page.~tml, and a one-letter extension gives x.~ for both x.h and x.c, so the second
         // operand is refused.
         Page("x.h");
         Page("x.c");
         return true;
       },
       {"x.h", "x.c"},
       1,
       "ombrix-strip: x.c: its backup x.~ is that of x.h, converted earlier in this run\n",
       [&] {
         ExpectConverted("x.h", "x.~");
         ExpectOld("x.c");
       }},
      {"the same name twice",
       [&] { return Page("same.html"), true; },
       {"same.html", "same.html"},
       1,
       "ombrix-strip: same.html: it was converted earlier in this run\n",
       [&] { ExpectConverted("same.html", "same.~tml"); }},
      {"a UTF-16 page",
       [&] { return WriteBytes("wide.html", std::string("\xFF\xFE<\0b\0>\0\n\0", 10)), true; },
       {"wide.html"},
       1,
       "ombrix-strip: wide.html: UTF-16 text; convert it to UTF-8 first\n",
       [&] {
         // The bytes stay exactly as written and no backup is made.
         EXPECT_EQ(ReadBytes("wide.html"), std::string("\xFF\xFE<\0b\0>\0\n\0", 10));
         EXPECT_EQ(Entries(), 1u);
       }},
      {"a UTF-32 page",
       [&] { return WriteBytes("wide.html", std::string("\0\0\xFE\xFF\0\0\0<", 8)), true; },
       {"wide.html"},
       1,
       "ombrix-strip: wide.html: UTF-32 text; convert it to UTF-8 first\n",
       [&] { EXPECT_EQ(ReadBytes("wide.html"), std::string("\0\0\xFE\xFF\0\0\0<", 8)); }},
      {"a socket",
       [&] {
         const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // The full path must fit in sun_path, so a long temporary folder path skips this row.
         const std::string path = Path("sock.html");
         if (sock < 0 || path.size() >= sizeof address.sun_path) return false;
         path.copy(address.sun_path, path.size());
         const bool bound = ::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
         ::close(sock);
         return bound;
       },
       {"sock.html"},
       1,
       "ombrix-strip: sock.html: it is a socket, not a regular file\n",
       [&] { EXPECT_EQ(Entries(), 1u); }},
      // Read-only (0444): refused, for root too, before its folder is tried.
      {"a file of /proc",
       [&] { return ::geteuid() == 0; },
       {"/proc/self/status"},
       1,
       "ombrix-strip: /proc/self/status: cannot write: Permission denied\n",
       [] {}},
      {"a name of 250 bytes",
       [&] { return Page(longName), true; },
       {longName},
       0,
       "",
       [&] { ExpectConverted(longName, std::string(245, 'l').append(".~tml")); }},
      {"a name starting with -",
       [&] { return Page("-dash.html"), true; },
       {"-dash.html"},
       0,
       "",
       [&] { ExpectConverted("-dash.html", "-dash.~tml"); }},
  };
  // Rows run in order within one test, each traced by its description; a failed expectation in one
  // row does not stop the rows after it.
  for (const auto& row : rows) RunRow(row);
}

// A save never puts a regular file where a special one was: it writes
// through a stream that has a reader and refuses anything else.
TEST_F(HostileOperands, ASaveWritesThroughStreamsAndReplacesNoSpecialFile) {
  // Each row makes a special file at n.tag and saves a setup into it: the device takes the write
  // and the run succeeds, while a FIFO without a reader and a socket are refused; type is the kind
  // of file that must remain.
  const struct {
    const char* what;
    std::function<bool(const std::string&)> make;
    int status;
    std::string err;
    mode_t type;
  } rows[] = {
      {"a device",
       [](const std::string& p) { return ::geteuid() == 0 && ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
       0, "", S_IFCHR},
      {"a FIFO nobody reads", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, 1,
       "ombrix-strip: n.tag: not a regular file\n", S_IFIFO},
      {"a socket", MakeSocket, 1, "ombrix-strip: n.tag: not a regular file\n", S_IFSOCK},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Only n.tag is removed between rows, since each row makes that one name again.
    fs::remove(dir_ / "n.tag");
    if (!row.make(Path("n.tag"))) {
      std::cout << "skipped: " << row.what << " cannot be made here\n";
      continue;
    }
    // No -i and no operands: the run only saves the setup, with standard input empty.
    const auto r = test::RunStripTool({"--no-setup", "--remove", "b", "--save-setup=n.tag"}, "", dir_.string());
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(r.err, row.err);
    // lstat reads n.tag itself, so the type compared is that of the name, which must still be the
    // special file and not a regular file put in its place.
    struct stat st {};
    ASSERT_EQ(::lstat(Path("n.tag").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, row.type);
  }
  // Standard output, a pipe here, gets the setup.
  const auto r = test::RunStripTool({"--no-setup", "--remove", "b", "--save-setup=/dev/stdout"}, "", dir_.string());
  // The entry "0 =b" has the "N =tag" form of a setup file, its first item numbered 0, so the
  // setup went through the pipe.
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("0 =b"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace ombrix
