#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace ombrix {
namespace {

constexpr int kPages = 2000;
constexpr const char* kOldPage = "<b>old</b>\n";
constexpr const char* kNewPage = "old\n";

class StripSignals : public test::TempDirTest {
 protected:
  // Starts `ombrix-strip -i` on a folder of pages, with the signals' usual
  // handling whatever this test was started with, and `extra` added to the
  // environment.
  pid_t Start(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{OMBRIX_STRIP_EXE, "--no-setup", "-i", "-r", "-j2", "--remove", "b", Path("site")};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env(extra);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t usual;
    sigemptyset(&usual);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&usual, s);
    posix_spawnattr_setsigdefault(&attr, &usual);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, &attr, argv.data(), envp.data()), 0);
    posix_spawnattr_destroy(&attr);
    return pid;
  }

  void Fresh(int pages) {
    std::filesystem::remove_all(dir_ / "site");
    std::filesystem::create_directory(dir_ / "site");
    for (int i = 0; i < pages; ++i) WriteBytes("site/p" + std::to_string(i) + ".html", kOldPage);
  }

  // How many pages are converted; fails on a page or backup that is not whole.
  int Inspect() {
    int converted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "site")) {
      const std::string name = entry.path().filename().string();
      EXPECT_NE(name.rfind(".ombrix-", 0), 0u) << "left behind: " << name;
      const std::string text = ReadBytes("site/" + name);
      if (name.ends_with(".~tml")) {
        EXPECT_EQ(text, kOldPage) << name;
      } else if (text == kNewPage) {
        ++converted;
        EXPECT_TRUE(Exists("site/" + name.substr(0, name.size() - 5) + ".~tml")) << name;
      } else {
        EXPECT_EQ(text, kOldPage) << name;
      }
    }
    return converted;
  }
};

// Stopped at any step, a run leaves every page whole, old or new, every
// backup the old text, and no helper file; it ends as the signal would have
// ended it. The preloaded shim sends the signal just before the n-th write,
// link, rename or sync of the run, for every n, so each step of each page's
// conversion and each commit is hit.
TEST_F(StripSignals, AStopLeavesEveryFileWholeAndNoHelperFile) {
  constexpr int kFewPages = 20;
  const std::string shim = std::string("LD_PRELOAD=") + OMBRIX_FAULT_SHIM;
  const std::string under = "OMBRIX_FAULT_DIR=" + Path("site");
  const std::string log = Path("calls.log");
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  int status = 0;
  int round = 0;
  for (const char* op : {"write", "link", "rename", "fsync"}) {
    // A whole run, the shim only counting the calls.
    Fresh(kFewPages);
    std::filesystem::remove(log);
    const pid_t whole =
        Start({shim, under, std::string("OMBRIX_FAULT_OP=") + op, "OMBRIX_FAULT_NTH=0", "OMBRIX_FAULT_LOG=" + log});
    ASSERT_EQ(::waitpid(whole, &status, 0), whole);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << op << ": status " << status;
    ASSERT_EQ(Inspect(), kFewPages);
    const std::string calls = ReadBytes("calls.log");
    const int count = static_cast<int>(std::count(calls.begin(), calls.end(), '\n'));
    ASSERT_GT(count, 0) << "no " << op << " in a run";

    for (int nth = 1; nth <= count; ++nth, ++round) {
      const int signal = signals[round % std::size(signals)];
      SCOPED_TRACE(std::string(strsignal(signal)) + " at " + op + " " + std::to_string(nth) + " of " +
                   std::to_string(count));
      Fresh(kFewPages);
      const pid_t pid =
          Start({shim, under, std::string("OMBRIX_FAULT_OP=") + op, "OMBRIX_FAULT_NTH=" + std::to_string(nth),
                 "OMBRIX_FAULT_SIGNAL=" + std::to_string(signal)});
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
      Inspect();
    }
  }
}

}  // namespace
}  // namespace ombrix

namespace ombrix {
namespace {

// A closed pipe and a file size limit end a run as SIGTERM does: every page
// whole, old or new, and no helper file left behind.
TEST_F(StripSignals, AClosedPipeOrASizeLimitLeavesNoHelperFile) {
  const std::string tool = OMBRIX_STRIP_EXE;
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "<b>line</b> " + std::to_string(i) + "\n";
  const struct {
    const char* what;
    std::string command;
  } rows[] = {
      {"a closed pipe",
       "set -o pipefail && '" + tool + "' --no-setup -v -r -i -j2 --remove b site 2>&1 | head -1 >/dev/null"},
      {"a file size limit", "ulimit -f 64 && '" + tool + "' --no-setup -i -j1 --remove b site 2>/dev/null"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::filesystem::remove_all(dir_ / "site");
    std::filesystem::create_directory(dir_ / "site");
    WriteBytes("site/big.html", big);
    for (int i = 0; i < kPages; ++i) WriteBytes("site/p" + std::to_string(i) + ".html", kOldPage);
    const std::string command = "cd '" + dir_.string() + "' && " + row.command;
    const int status = std::system(("bash -c \"" + command + "\"").c_str());
    EXPECT_NE(status, 0);
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "site")) {
      const std::string name = entry.path().filename().string();
      EXPECT_NE(name.rfind(".ombrix-", 0), 0u) << "left behind: " << name;
      const std::string text = ReadBytes("site/" + name);
      if (name == "big.html" || name == "big.~tml") {
        EXPECT_TRUE(text == big || (name == "big.html" && text.size() < big.size())) << name;
      } else {
        EXPECT_TRUE(text == kOldPage || text == kNewPage) << name;
      }
    }
  }
}

}  // namespace
}  // namespace ombrix
