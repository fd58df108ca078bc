#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/temp_dir.h"

extern char** environ;

namespace ombrix {
namespace {

constexpr int kPages = 2000;
constexpr const char* kOld = "<b>old</b>\n";
constexpr const char* kNew = "old\n";

class StripSignals : public test::TempDirTest {
 protected:
  // Starts `ombrix-strip -i` on a folder of pages, with the signals' usual
  // handling whatever this test was started with.
  pid_t Start() {
    std::vector<std::string> args{OMBRIX_STRIP_EXE, "--no-setup", "-i", "-r", "-j2", "--remove", "b", Path("site")};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t usual;
    sigemptyset(&usual);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&usual, s);
    posix_spawnattr_setsigdefault(&attr, &usual);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, &attr, argv.data(), environ), 0);
    posix_spawnattr_destroy(&attr);
    return pid;
  }
};

// Stopped at any moment, a run leaves every page whole, old or new, every
// backup the old text, and no helper file; it ends as the signal would
// have ended it. The signals come spread over the time a whole run takes.
TEST_F(StripSignals, AStopLeavesEveryFileWholeAndNoHelperFile) {
  const auto fresh = [&] {
    std::filesystem::remove_all(dir_ / "site");
    std::filesystem::create_directory(dir_ / "site");
    for (int i = 0; i < kPages; ++i) WriteBytes("site/p" + std::to_string(i) + ".html", kOld);
  };
  // How many pages are converted; fails on a page or backup that is not whole.
  const auto inspect = [&] {
    int converted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "site")) {
      const std::string name = entry.path().filename().string();
      EXPECT_NE(name.rfind(".ombrix-", 0), 0u) << "left behind: " << name;
      const std::string text = ReadBytes("site/" + name);
      if (name.ends_with(".~tml")) {
        EXPECT_EQ(text, kOld) << name;
      } else if (text == kNew) {
        ++converted;
        EXPECT_TRUE(Exists("site/" + name.substr(0, name.size() - 5) + ".~tml")) << name;
      } else {
        EXPECT_EQ(text, kOld) << name;
      }
    }
    return converted;
  };

  fresh();
  const auto started = std::chrono::steady_clock::now();
  int status = 0;
  const pid_t whole = Start();
  ASSERT_EQ(::waitpid(whole, &status, 0), whole);
  const auto span = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(inspect(), kPages);

  // More of them late in the run, where the new texts are moved into place.
  const std::pair<int, int> signals[] = {{SIGTERM, 20}, {SIGINT, 40}, {SIGHUP, 60}, {SIGTERM, 75},
                                         {SIGINT, 85},  {SIGHUP, 92}, {SIGTERM, 97}};
  for (const auto& [signal, percent] : signals) {
    fresh();
    const pid_t pid = Start();
    std::this_thread::sleep_for(span * percent / 100);
    ::kill(pid, signal);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == signal) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << strsignal(signal) << ": status " << status;
    const int converted = inspect();
    std::cout << strsignal(signal) << " after " << percent << "% of a run: " << converted << " of " << kPages
              << " pages converted\n";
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
    for (int i = 0; i < kPages; ++i) WriteBytes("site/p" + std::to_string(i) + ".html", kOld);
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
        EXPECT_TRUE(text == kOld || text == kNew) << name;
      }
    }
  }
}

}  // namespace
}  // namespace ombrix
