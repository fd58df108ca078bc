#include "support/run_tool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ombrix::test {

namespace {
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

ToolResult RunStripTool(const std::vector<std::string>& args, const std::string& input, const std::string& folder) {
  std::string pattern = (std::filesystem::temp_directory_path() / "ombrix-run-XXXXXX").string();
  const std::filesystem::path io = ::mkdtemp(pattern.data());
  std::ofstream(io / "in", std::ios::binary) << input;
  std::string cmd = "cd ";
  cmd += Quote(folder);
  // A run that hangs (on a FIFO, say) ends with status 124 instead.
  // The user's and the system's default setups stay out of the tests: only
  // the setup a test names, or none, decides what is stripped.
  // Messages in the C locale's words, whatever locale the machine has.
  cmd += " && LC_ALL=C XDG_CONFIG_HOME=" + Quote((io / "config").string()) +
         " XDG_CONFIG_DIRS=" + Quote((io / "xdg").string());
  cmd += " timeout -k 5 60 ";
  cmd += Quote(OMBRIX_STRIP_EXE);
  for (const auto& a : args) {
    cmd += ' ';
    cmd += Quote(a);
  }
  for (const auto& [redirect, name] : {std::pair{" <", "in"}, {" >", "out"}, {" 2>", "err"}}) {
    cmd += redirect;
    cmd += Quote((io / name).string());
  }
  const int raw = std::system(cmd.c_str());
  ToolResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Slurp(io / "out");
  r.err = Slurp(io / "err");
  std::filesystem::remove_all(io);
  return r;
}

}  // namespace ombrix::test
