#include "setup/default_setup.h"

#include <unistd.h>

#include "setup/tag_setup.h"

namespace ombrix {

std::string ProgramFolder() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::optional<TagSetup> LoadDefaultSetup(const std::string& programFolder, const EnvironmentReader& env) {
  const std::string fileName = FindDefaultSetupFile(programFolder, env);
  if (fileName.empty()) return std::nullopt;
  return LoadTagSetup(fileName);
}

std::optional<TagSetup> LoadDefaultSetup() { return LoadDefaultSetup(ProgramFolder(), ProcessEnvironment); }

}  // namespace ombrix
