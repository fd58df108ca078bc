#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "legacy_document.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace ombrix {
namespace {

using namespace std::string_literals;
using test::RunStripTool;
using Args = std::vector<std::string>;

TEST(StripTool, FiltersStandardInputToStandardOutput) {
  const auto r = RunStripTool({"--no-setup", "--remove", "font", "--empty", "td", "--nbsp", "--eol=lf", "-"},
                              "<font color=red>Hi</font> there&nbsp;!\r\n\r\n<td\nwidth=5>x\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Hi there!\n<td>x\n");
  EXPECT_EQ(r.err, "");

  // The empty name removes a "<" that names nothing.
  EXPECT_EQ(RunStripTool({"--no-setup", "--remove", ""}, "a < b> c\n").out, "a c\n");
}

// keep takes the input's first line break, whichever it is; a text without
// one gets LF, so --check does not flag a file that never had a break.
TEST(StripTool, EolKeepsOrSetsTheLineBreaks) {
  struct Case {
    const char* eol;
    std::string input, output;
  };
  const Case cases[] = {
      {"keep", "a\nb\r\n", "a\nb\n"}, {"keep", "a\r\nb\n", "a\r\nb\r\n"}, {"keep", "a\rb\r", "a\rb\r"},
      {"keep", "a", "a\n"},           {"crlf", "a\nb\n", "a\r\nb\r\n"},   {"crlf", "a\rb", "a\r\nb\r\n"},
      {"lf", "a\r\nb\r\n", "a\nb\n"}, {"lf", "a\rb\r", "a\nb\n"},         {"lf", "a\nb", "a\nb\n"},
  };
  for (const auto& c : cases) {
    const auto r = RunStripTool({"--no-setup", std::string("--eol=") + c.eol}, c.input);
    EXPECT_EQ(r.out, c.output) << c.eol << " on " << testing::PrintToString(c.input);
  }
}

// With -u each line reaches a pipe as soon as it is stripped: a reader
// waiting on it gets the line before the input ends.
TEST(StripTool, UnbufferedWritesEachLineAtOnce) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
    ::execl(OMBRIX_STRIP_EXE, "ombrix-strip", "--no-setup", "--remove=b", "--eol=lf", "-u", nullptr);
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ASSERT_EQ(::write(in[1], "<b>x</b>\nmore", 14), 14);
  pollfd ready{out[0], POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, 20'000), 1) << "the first line did not come before the input ended";
  char got[16] = {};
  EXPECT_EQ(::read(out[0], got, sizeof got), 2);
  EXPECT_EQ(std::string(got), "x\n");
  ::close(in[1]);
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// What the option parser refuses (see StripOptions), and -i without a file,
// reach the user as a GNU tool's usage error: status 2, the message and the
// pointer to --help.
TEST(StripTool, UsageErrorsExitWithTwo) {
  for (const char* arg : {"--bogus", "-i"}) {
    const auto r = RunStripTool({arg});
    EXPECT_EQ(r.status, 2) << arg;
    EXPECT_EQ(r.err.rfind("ombrix-strip: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Try 'ombrix-strip --help'"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << arg;
  }
  EXPECT_EQ(RunStripTool({"-r", "site"}).err,
            "ombrix-strip: option '--recursive' needs '--in-place', '--check' or '--output-dir'\n"
            "Try 'ombrix-strip --help' for more information.\n");
  const auto help = RunStripTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: ombrix-strip"), std::string::npos);
}

class StripToolFiles : public test::TempDirTest {
 protected:
  // The names in the test folder, sorted.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_))
      names.insert(std::filesystem::relative(entry.path(), dir_).string());
    return names;
  }
  test::ToolResult Run(Args args) {
    args.insert(args.begin(), "--no-setup");
    return RunStripTool(args, "", dir_.string());
  }
};

TEST_F(StripToolFiles, FilesGoToStandardOutputInOrderAndStayAsTheyAre) {
  WriteBytes("a.html", "<b>one</b>\n");
  WriteBytes("b.htm", "<b>two</b>\r\n");
  const auto before = Names();
  const auto r = Run({"--remove", "b", "b.htm", "a.html", "b.htm"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "two\r\none\ntwo\r\n");
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(ReadBytes("a.html"), "<b>one</b>\n");
}

TEST_F(StripToolFiles, InPlaceKeepsTheOldTextByEachBackupMode) {
  const struct {
    const char* mode;
    std::set<std::string> names;  // after two conversions of page.html
  } cases[] = {
      {"classic", {"page.html", "page.~tml"}},
      {"numbered", {"page.html", "page.html.~1~", "page.html.~2~"}},
      {"none", {"page.html"}},
      {"simple", {"page.html", "page.html~"}},
      {"existing", {"page.html", "page.html~"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    WriteBytes("page.html", "<b><i>x</i></b>\n");
    const std::string backup = std::string("--backup=") + c.mode;
    EXPECT_EQ(Run({"-i", backup, "--remove", "b", "page.html"}).status, 0);
    EXPECT_EQ(Run({"-i", backup, "--remove", "i", "page.html"}).status, 0);
    EXPECT_EQ(ReadBytes("page.html"), "x\n");
    EXPECT_EQ(Names(), c.names);
    if (c.names.count("page.html.~2~")) {
      EXPECT_EQ(ReadBytes("page.html.~1~"), "<b><i>x</i></b>\n");
      EXPECT_EQ(ReadBytes("page.html.~2~"), "<i>x</i>\n");
    }
  }
  // The default is classic.
  WriteBytes("other.htm", "<b>y</b>\n");
  EXPECT_EQ(Run({"-i", "--remove", "b", "other.htm"}).status, 0);
  EXPECT_EQ(ReadBytes("other.~tm"), "<b>y</b>\n");
  // Existing goes on numbering where numbered backups are; -S names simple ones.
  WriteBytes("n.html", "<b>z</b>\n");
  WriteBytes("n.html.~4~", "older\n");
  WriteBytes("s.html", "<b>s</b>\n");
  EXPECT_EQ(Run({"-i", "--backup=existing", "--remove", "b", "n.html"}).status, 0);
  EXPECT_EQ(ReadBytes("n.html.~1~"), "<b>z</b>\n");  // the first free number
  EXPECT_FALSE(Exists("n.html~"));
  EXPECT_EQ(Run({"-i", "-S", ".orig", "--remove", "b", "s.html"}).status, 0);
  EXPECT_EQ(ReadBytes("s.html.orig"), "<b>s</b>\n");
}

// A second in-place run over a converted folder finds nothing to change: the
// backups keep the originals and the check passes.
TEST_F(StripToolFiles, ASecondInPlaceRunChangesNothingAndTheCheckPasses) {
  std::ostringstream generated;
  bench::WriteLegacyDocument(generated, 100'000);
  WriteBytes("generated.html", generated.str());
  std::filesystem::copy_file(OMBRIX_EXAMPLES_DIR "/legacy.html", dir_ / "legacy.html");
  WriteBytes("spaces.html", "a <font> b &nbsp; c <!-- x --> d\n<b\n<td width=5>x</td>\n");
  const Args setup = {"--nbsp",     "--remove=font", "--remove=span", "--remove=center", "--remove=b", "--remove=i",
                      "--remove=a", "--remove=<!--", "--empty=p",     "--empty=td",      "--empty=tr", "--empty=table"};
  auto run = [&](Args args) {
    args.insert(args.end(), setup.begin(), setup.end());
    args.push_back(".");
    return Run(args);
  };
  ASSERT_EQ(run({"-ri"}).status, 0);
  EXPECT_EQ(run({"--check", "-r"}).status, 0);
  const auto names = Names();
  const std::string originals[] = {ReadBytes("generated.~tml"), ReadBytes("legacy.~tml")};
  const auto r = run({"-ri", "-v"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Names(), names);
  EXPECT_EQ(ReadBytes("generated.~tml"), generated.str());
  EXPECT_EQ(originals[1], ReadBytes("legacy.~tml"));
  EXPECT_EQ(r.err.find(": converted"), std::string::npos) << r.err;
}

TEST_F(StripToolFiles, InPlaceLeavesAFileTheStripWouldNotChange) {
  WriteBytes("clean.html", "<p>fine</p>\n");
  const auto r = Run({"-i", "-v", "--remove", "b", "clean.html"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Names(), std::set<std::string>{"clean.html"});
  EXPECT_NE(r.err.find("ombrix-strip: clean.html: unchanged"), std::string::npos) << r.err;
}

TEST_F(StripToolFiles, ConvertsEveryFileItCanAndReportsTheOthers) {
  WriteBytes("a.html", "<b>one</b>\n");
  WriteBytes("c.htm", "<b>two</b>\n");
  std::filesystem::create_directory(dir_ / "folder");
  const auto r = Run({"-i", "--remove", "b", "a.html", "missing.html", "folder", "c.htm"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReadBytes("a.html"), "one\n");
  EXPECT_EQ(ReadBytes("a.~tml"), "<b>one</b>\n");
  EXPECT_EQ(ReadBytes("c.htm"), "two\n");
  EXPECT_EQ(r.err,
            "ombrix-strip: missing.html: No such file or directory\n"
            "ombrix-strip: folder: it is a directory\n");
  EXPECT_FALSE(Exists("missing.~tml"));
}

TEST_F(StripToolFiles, RecursiveWalksFoldersForPagesOrTheIncludedNames) {
  std::filesystem::create_directories(dir_ / "site" / "sub");
  for (const char* name : {"site/a.HTML", "site/b.shtm", "site/notes.txt", "site/sub/c.htm", "site/page.~tml",
                           "site/d.html.~1~", "site/.ombrix-e.html.1-2", "site/sub/x.php"})
    WriteBytes(name, "<b>x</b>\n");
  std::filesystem::create_directory_symlink("sub", dir_ / "site" / "link");
  const auto pages = Run({"--check", "-r", "--remove", "b", "site"});
  EXPECT_EQ(pages.status, 1) << pages.err;
  EXPECT_EQ(pages.out, "site/a.HTML\nsite/b.shtm\nsite/sub/c.htm\n");

  const auto included = Run({"--check", "-r", "--include=*.txt", "--include", "*.php", "--remove", "b", "site"});
  EXPECT_EQ(included.out, "site/notes.txt\nsite/sub/x.php\n");

  // Excluded names are passed by, as grep passes them: files by their own
  // name, folders with all they hold.
  const auto excluded = Run({"--check", "-r", "--exclude=a.*", "--exclude-dir=s?b", "--remove", "b", "site"});
  EXPECT_EQ(excluded.out, "site/b.shtm\n");

  // Without -r a folder is an error.
  EXPECT_EQ(Run({"--check", "site"}).err, "ombrix-strip: site: it is a directory\n");
  std::filesystem::remove(dir_ / "site" / ".ombrix-e.html.1-2");  // planted: the fixture checks none stays
}

TEST_F(StripToolFiles, CheckListsWhatWouldChangeAndWritesNothing) {
  WriteBytes("dirty.html", "<b>x</b>\n");
  WriteBytes("clean.html", "x\n");
  const auto before = Names();
  const auto dirty = Run({"--check", "--remove", "b", "clean.html", "dirty.html"});
  EXPECT_EQ(dirty.status, 1);
  EXPECT_EQ(dirty.out, "dirty.html\n");
  EXPECT_EQ(dirty.err, "");
  const auto clean = Run({"--check", "--remove", "b", "clean.html"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "");
  // A file whose last line has no break would gain one, which alone is no
  // change: the check passes and -i leaves the file as it is.
  WriteBytes("open.html", "x");
  EXPECT_EQ(Run({"--check", "open.html"}).status, 0);
  EXPECT_EQ(Run({"-i", "open.html"}).status, 0);
  EXPECT_EQ(ReadBytes("open.html"), "x");
  EXPECT_EQ(Names().size(), before.size() + 1);
  EXPECT_EQ(ReadBytes("dirty.html"), "<b>x</b>\n");
}

// Many files on several threads, some refused on the way: the same files
// and backups as one at a time, and the messages in the files' order.
TEST_F(StripToolFiles, JobsConvertLikeOneJobAndReportInOrder) {
  std::vector<std::string> args{"-iv", "--remove", "b"};
  for (const char* folder : {"one", "two"}) {
    std::filesystem::create_directory(dir_ / folder);
    for (int i = 0; i < 300; ++i) {
      const std::string name = std::string(folder) + "/p" + std::to_string(i) + (i % 7 ? ".html" : ".h");
      WriteBytes(name, i % 5 ? "<b>" + std::to_string(i) + "</b>\n" : "clean\n");
      if (folder == std::string("one")) args.push_back(name.substr(4));
    }
  }
  // The second of two files that share a backup name is refused.
  WriteBytes("one/p7.c", "<b>c</b>\n");
  WriteBytes("two/p7.c", "<b>c</b>\n");
  args.push_back("p7.c");
  const auto run = [&](const char* folder, const char* jobs) {
    std::vector<std::string> withJobs = args;
    withJobs.insert(withJobs.begin(), jobs);
    return RunStripTool(withJobs, "", (dir_ / folder).string());
  };
  const auto one = run("one", "-j1");
  const auto many = run("two", "-j3");
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(many.status, 1);
  EXPECT_EQ(one.err, many.err);
  EXPECT_NE(one.err.find("p7.c: its backup p7.~ is that of p7.h"), std::string::npos) << one.err;
  EXPECT_NE(one.err.find("301 files: 240 converted, 60 unchanged, 1 failed"), std::string::npos) << one.err;
  for (const auto& entry : std::filesystem::directory_iterator(dir_ / "one")) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(ReadBytes("one/" + name), ReadBytes("two/" + name)) << name;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "one"), {}),
            std::distance(std::filesystem::directory_iterator(dir_ / "two"), {}));
}

// --check names the files that would change in the operands' order, on any
// number of threads, so that its list can be compared or piped.
TEST_F(StripToolFiles, CheckListsInTheOperandsOrderOnAnyNumberOfThreads) {
  std::vector<std::string> args{"--check", "--remove", "b"};
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    // Names not in sorted order, every third page clean.
    const std::string name = "p" + std::to_string((i * 37) % 200) + ".html";
    WriteBytes(name, i % 3 ? "<b>x</b>\n" : "clean\n");
    args.push_back(name);
    if (i % 3) expected += name + "\n";
  }
  for (const char* jobs : {"-j1", "-j2", "-j4"}) {
    std::vector<std::string> withJobs = args;
    withJobs.insert(withJobs.begin(), jobs);
    const auto r = Run(withJobs);
    EXPECT_EQ(r.status, 1) << jobs << ": " << r.err;
    EXPECT_EQ(r.out, expected) << jobs;
  }
}

// gcc says so with a macro, clang through __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OMBRIX_TESTS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(OMBRIX_TESTS_ASAN)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// A 300 MB page of one line, a setup as big, and 150 MB of address space:
// each use ends with a message and status 1, never with an abort.
TEST_F(StripToolFiles, RunningOutOfMemoryIsAnErrorNotAnAbort) {
  if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
  for (const char* name : {"big.html", "big.tag"}) {
    WriteBytes(name, "");
    std::filesystem::resize_file(dir_ / name, 300 << 20);
  }
  const std::pair<std::string, std::string> cases[] = {
      {"--no-setup big.html", "big.html"},
      {"--no-setup -i big.html", "big.html"},
      {"-s big.tag --save-setup=-", "big.tag"},
  };
  for (const auto& [args, file] : cases) {
    const std::string cmd =
        "cd '" + dir_.string() + "' && ulimit -v 150000 && '" OMBRIX_STRIP_EXE "' " + args + " >/dev/null 2>err.txt";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << args << ": status " << status;
    EXPECT_EQ(ReadBytes("err.txt"), "ombrix-strip: " + file + ": out of memory\n") << args;
  }
  // The harvest holds no line: one longer than the limit, with nothing in
  // it to cut it at, is harvested.
  WriteBytes("line.html", std::string(160 << 20, 'x') + "<p>");
  const std::string harvest = "cd '" + dir_.string() +
                              "' && ulimit -v 150000 && '" OMBRIX_STRIP_EXE
                              "' --no-setup --harvest=line.html >out.txt 2>err.txt";
  EXPECT_EQ(std::system(harvest.c_str()), 0);
  EXPECT_EQ(ReadBytes("out.txt"), "P\n");
  EXPECT_EQ(std::filesystem::file_size(dir_ / "big.html"), 300u << 20);
  EXPECT_EQ(Names(), (std::set<std::string>{"big.html", "big.tag", "line.html", "out.txt", "err.txt"}));
}

TEST_F(StripToolFiles, VerboseReportsEveryFileAndQuietOnlyErrors) {
  WriteBytes("a.html", "<b>x</b>\n");
  WriteBytes("b.html", "x\n");
  const auto verbose = Run({"-iv", "--remove", "b", "a.html", "b.html", "gone.html"});
  EXPECT_EQ(verbose.status, 1);
  EXPECT_EQ(verbose.err,
            "ombrix-strip: no tag setup: the lists start empty\n"
            "ombrix-strip: a.html: converted (backup a.~tml)\n"
            "ombrix-strip: b.html: unchanged\n"
            "ombrix-strip: gone.html: No such file or directory\n"
            "ombrix-strip: 3 files: 1 converted, 1 unchanged, 1 failed\n");
  const auto quiet = Run({"-q", "-v", "-q", "--remove", "b", "a.html", "gone.html"});
  EXPECT_EQ(quiet.err, "ombrix-strip: gone.html: No such file or directory\n");
}

// What a shell line does in the test folder: its exit status, or -1.
int StripToolFiles_Shell(const std::filesystem::path& dir, const std::string& line) {
  const std::string cmd = "cd '" + dir.string() + "' && S='" OMBRIX_STRIP_EXE "' && " + line;
  const int raw = std::system(cmd.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A page whose characters take 2 or 4 bytes would come out cut to pieces:
// the filter, --check and -i all refuse it and leave it as it was.
TEST_F(StripToolFiles, WideTextIsRefusedWhicheverWayItIsRead) {
  const std::pair<std::string, const char*> pages[] = {
      {"\xFF\xFE<\0b\0>\0x\0\n\0"s, "UTF-16"},
      {"\xFE\xFF\0<\0b\0>\0x\0\n"s, "UTF-16"},
      {"<\0b\0>\0x\0\n\0"s, "UTF-16"},
      {"\xFF\xFE\0\0<\0\0\0\n\0\0\0"s, "UTF-32"},
      {"\0\0\xFE\xFF\0\0\0<\0\0\0\n"s, "UTF-32"},
  };
  for (const auto& [text, encoding] : pages) {
    SCOPED_TRACE(testing::Message() << encoding << " " << testing::PrintToString(text));
    WriteBytes("w.html", text);
    const auto before = Names();
    const std::string message = std::string(encoding) + " text; convert it to UTF-8 first\n";
    const struct {
      Args args;
      int status;
      std::string err;
    } runs[] = {
        {{"--remove", "b", "w.html"}, 1, "ombrix-strip: w.html: " + message},
        {{"--check", "--remove", "b", "w.html"}, 2, "ombrix-strip: w.html: " + message},
        {{"-i", "--remove", "b", "w.html"}, 1, "ombrix-strip: w.html: " + message},
    };
    for (const auto& run : runs) {
      const auto r = Run(run.args);
      EXPECT_EQ(r.status, run.status) << run.args[0];
      EXPECT_EQ(r.err, run.err);
      EXPECT_EQ(r.out, "");
    }
    const auto piped = RunStripTool({"--no-setup", "-"}, text);
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err, "ombrix-strip: -: " + message);
    EXPECT_EQ(ReadBytes("w.html"), text);
    EXPECT_EQ(Names(), before);
  }
  // A UTF-8 page with its mark is 8-bit text.
  EXPECT_EQ(RunStripTool({"--no-setup", "--remove", "b"}, "\xEF\xBB\xBF<b>x</b>\n").out, "\xEF\xBB\xBFx\n");
}

// As cat does: a file that is also standard output would grow for as long
// as it is read. The other files are still written.
TEST_F(StripToolFiles, AnInputThatIsTheOutputIsRefused) {
  WriteBytes("s.html", "<b>s</b>\n");
  WriteBytes("a.html", "<b>a</b>\n");
  EXPECT_EQ(StripToolFiles_Shell(dir_, "timeout 20 \"$S\" --no-setup --eol=crlf a.html s.html >>s.html 2>err"), 1);
  EXPECT_EQ(ReadBytes("s.html"), "<b>s</b>\n<b>a</b>\r\n");
  EXPECT_EQ(ReadBytes("err"), "ombrix-strip: s.html: input file is output file\n");
  EXPECT_EQ(StripToolFiles_Shell(dir_, "timeout 20 \"$S\" --no-setup - <a.html >>a.html 2>err"), 1);
  EXPECT_EQ(ReadBytes("a.html"), "<b>a</b>\n");
  EXPECT_EQ(ReadBytes("err"), "ombrix-strip: -: input file is output file\n");
  // Emptied by the shell first, the file has nothing left to read: no loop.
  EXPECT_EQ(StripToolFiles_Shell(dir_, "timeout 20 \"$S\" --no-setup a.html >a.html 2>err"), 0);
  EXPECT_EQ(ReadBytes("a.html"), "");
  std::filesystem::remove(dir_ / "err");
}

// Text written to standard output is checked at exit, as GNU tools do.
TEST_F(StripToolFiles, AFullStandardOutputIsAFailure) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  WriteBytes("dirty.html", "<b>x</b>\n");
  // A page larger than any buffer fails while it is written, not at exit.
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "<b>line</b> " + std::to_string(i) + "\n";
  WriteBytes("big.html", big);
  const std::pair<std::string, int> cases[] = {{"--help", 1},
                                               {"--version", 1},
                                               {"--no-setup --remove b --check dirty.html", 2},
                                               {"--no-setup dirty.html", 1},
                                               {"--no-setup --remove b big.html dirty.html", 1},
                                               {"--no-setup --remove b - <big.html", 1}};
  for (const auto& [args, status] : cases) {
    EXPECT_EQ(StripToolFiles_Shell(dir_, "\"$S\" " + args + " >/dev/full 2>err"), status) << args;
    EXPECT_EQ(ReadBytes("err").rfind("ombrix-strip: write error", 0), 0u) << args << ": " << ReadBytes("err");
  }
  std::filesystem::remove(dir_ / "err");
}

// 0 all clean, 1 some would change, 2 some could not be checked, whatever
// else was found: a script can tell "needs stripping" from "broken".
TEST_F(StripToolFiles, CheckTellsAFileThatCouldNotBeCheckedFromOneThatWouldChange) {
  WriteBytes("clean.html", "x\n");
  WriteBytes("dirty.html", "<b>x</b>\n");
  WriteBytes("wide.html", "\xFF\xFEx\0\n\0"s);
  std::filesystem::create_directory(dir_ / "folder");
  const std::pair<Args, int> cases[] = {
      {{"clean.html"}, 0},
      {{"clean.html", "dirty.html"}, 1},
      {{"missing.html"}, 2},
      {{"dirty.html", "missing.html"}, 2},
      {{"folder", "dirty.html"}, 2},
      {{"wide.html", "clean.html"}, 2},
      {{"-r", "folder", "missing"}, 2},
  };
  for (const auto& [files, status] : cases) {
    Args args{"--check", "--remove", "b"};
    args.insert(args.end(), files.begin(), files.end());
    EXPECT_EQ(Run(args).status, status) << testing::PrintToString(files);
  }
}

// A name that holds a line break or a space is quoted as a shell would need
// it, in the list and in every message; -Z ends each listed name with NUL.
TEST_F(StripToolFiles, NamesPrintUnambiguously) {
  const std::string odd = "a\nb.html", quoted = "'a'$'\\n''b.html'";
  WriteBytes(odd, "<b>x</b>\n");
  WriteBytes("my page.html", "<b>x</b>\n");
  WriteBytes("plain.html", "<b>x</b>\n");
  const auto check = Run({"--check", "--remove", "b", odd, "my page.html", "plain.html", "gone\n.html"});
  EXPECT_EQ(check.out, quoted + "\n'my page.html'\nplain.html\n");
  EXPECT_EQ(check.err, "ombrix-strip: 'gone'$'\\n''.html': No such file or directory\n");
  const auto nul = Run({"-Z", "--check", "--remove", "b", odd, "my page.html"});
  EXPECT_EQ(nul.status, 1);
  EXPECT_EQ(nul.out, odd + '\0' + "my page.html" + '\0');
  EXPECT_EQ(Run({"--null", "--check", "--remove", "b", "plain.html"}).out, "plain.html"s + '\0');
  const auto verbose = Run({"-iv", "--remove", "b", odd});
  EXPECT_NE(verbose.err.find("ombrix-strip: " + quoted + ": converted (backup 'a'$'\\n''b.~tml')\n"), std::string::npos)
      << verbose.err;
}

// Names from a NUL-separated list, as find -print0 writes them: any byte but
// NUL may be in a name, a last name needs no NUL, and an empty name is an
// error that names its place while the other files are still converted.
TEST_F(StripToolFiles, FilesComeFromANulSeparatedList) {
  const std::string odd = "a\nb.html";
  WriteBytes(odd, "<b>x</b>\n");
  WriteBytes("my page.html", "<b>y</b>\n");
  WriteBytes("-", "<b>z</b>\n");
  const std::string list = odd + '\0' + '\0' + "my page.html";
  const auto fromInput =
      RunStripTool({"--no-setup", "-i", "--backup=none", "--remove=b", "--files0-from=-"}, list, dir_.string());
  EXPECT_EQ(fromInput.status, 1);
  EXPECT_EQ(fromInput.err, "ombrix-strip: -:2: invalid zero-length file name\n");
  EXPECT_EQ(ReadBytes(odd), "x\n");
  EXPECT_EQ(ReadBytes("my page.html"), "y\n");

  // From a file, "-" is standard input as an operand is; from standard
  // input it cannot be.
  WriteBytes("list", "-"s + '\0');
  const auto dash = RunStripTool({"--no-setup", "--remove=b", "--files0-from", "list"}, "<b>in</b>\n", dir_.string());
  EXPECT_EQ(dash.out, "in\n");
  EXPECT_EQ(dash.status, 0) << dash.err;
  EXPECT_EQ(RunStripTool({"--no-setup", "--files0-from=-"}, "-"s + '\0', dir_.string()).err,
            "ombrix-strip: -:1: when reading file names from standard input, no file name of '-' allowed\n");
  // An empty list strips nothing and does not read standard input.
  const auto none = RunStripTool({"--no-setup", "--files0-from=/dev/null"}, "text\n", dir_.string());
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "");
  const auto missing = Run({"--check", "--files0-from=nolist"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "ombrix-strip: cannot open nolist for reading: No such file or directory\n");
  EXPECT_EQ(ReadBytes("-"), "<b>z</b>\n");
}

// Each way of putting the new texts on disk converts the same files with
// the same backups and messages.
TEST_F(StripToolFiles, EverySyncModeConvertsAlike) {
  for (const char* sync : {"group", "file", "none"}) {
    SCOPED_TRACE(sync);
    std::filesystem::create_directory(dir_ / sync);
    for (int i = 0; i < 5; ++i)
      WriteBytes(std::string(sync) + "/p" + std::to_string(i) + ".html", i % 2 ? "<b>x</b>\n" : "y\n");
    const auto r = RunStripTool({"--no-setup", "-iv", "-j2", "--remove=b", std::string("--sync=") + sync, "-r", "."},
                                "", (dir_ / sync).string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("5 files: 2 converted, 3 unchanged, 0 failed"), std::string::npos) << r.err;
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(ReadBytes(std::string(sync) + "/p" + std::to_string(i) + ".html"), i % 2 ? "x\n" : "y\n");
    EXPECT_EQ(ReadBytes(std::string(sync) + "/p1.~tml"), "<b>x</b>\n");
    EXPECT_FALSE(Exists(std::string(sync) + "/p0.~tml"));
  }
}

// Each page goes below the output directory at its path below its operand,
// a file operand under its own name; the inputs stay as they are, no
// backup is made, and an output directory inside the walked one is not
// walked itself.
TEST_F(StripToolFiles, OutputDirWritesBesideAndChangesNoInput) {
  std::filesystem::create_directories(dir_ / "site" / "sub");
  WriteBytes("site/a.html", "<b>a</b>\n");
  WriteBytes("site/sub/c.htm", "<b>c</b>\r\n");
  WriteBytes("site/notes.txt", "<b>n</b>\n");
  WriteBytes("lone.html", "<b>l</b>\n");
  std::filesystem::create_directories(dir_ / "site" / "out" / "sub");
  WriteBytes("site/out/sub/c.htm", "stale\n");
  const auto before = Names();
  for (int round = 0; round < 2; ++round) {  // the second finds its own output in place
    const auto r = Run({"-r", "--output-dir=site/out", "--remove=b", "site", "lone.html"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadBytes("site/out/a.html"), "a\n");
    EXPECT_EQ(ReadBytes("site/out/sub/c.htm"), "c\r\n");
    EXPECT_EQ(ReadBytes("site/out/lone.html"), "l\n");
    EXPECT_FALSE(Exists("site/out/out"));
    EXPECT_FALSE(Exists("site/out/notes.txt"));
  }
  EXPECT_EQ(ReadBytes("site/a.html"), "<b>a</b>\n");
  EXPECT_EQ(ReadBytes("lone.html"), "<b>l</b>\n");
  EXPECT_EQ(Names().size(), before.size() + 2);  // out/a.html and out/lone.html

  // A name in the output directory that is the input itself is refused.
  const auto same = Run({"--output-dir=.", "--remove=b", "lone.html"});
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err, "ombrix-strip: lone.html: input file is output file\n");
  EXPECT_EQ(ReadBytes("lone.html"), "<b>l</b>\n");
  // An output directory that cannot be made fails the run.
  const auto blocked = Run({"--output-dir=lone.html/x", "--remove=b", "site/a.html"});
  EXPECT_EQ(blocked.status, 1);
  EXPECT_NE(blocked.err.find("Not a directory"), std::string::npos) << blocked.err;
}

}  // namespace
}  // namespace ombrix
