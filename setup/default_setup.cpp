/*
 * Finds the running executable through /proc/self/exe and keeps its folder only when it holds a
 * CMakeFiles folder. It then loads the first default setup that the search rules find for that
 * folder and the environment.
 */
#include "setup/default_setup.h"

#include <sys/stat.h>
#include <unistd.h>

#include "setup/tag_setup.h"

namespace ombrix {

std::string ProgramFolder() {
  std::string path(256, '\0');
  for (;;) {
    // readlink adds no NUL and truncates without error, so a result that fills the whole buffer
    // may be cut; the buffer then doubles (256, 512, …) and the call repeats.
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

std::string BuildTreeFolder() {
  std::string folder = ProgramFolder();
  // Every folder CMake builds into holds one of these; an installed program's
  // folder (/usr/bin) does not.
  struct stat st {};
  if (folder.empty() || ::stat((folder + "CMakeFiles").c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return folder;
}

std::optional<TagSetup> LoadDefaultSetup(const std::string& programFolder, const EnvironmentReader& env) {
  const std::string fileName = FindDefaultSetupFile(programFolder, env);
  if (fileName.empty()) return std::nullopt;
  return LoadTagSetup(fileName);
}

std::optional<TagSetup> LoadDefaultSetup() { return LoadDefaultSetup(BuildTreeFolder(), ProcessEnvironment); }

}  // namespace ombrix
