/*
 * Builds the ordered list of places for a default setup from the XDG variables and the program's
 * folder, and returns the first that exists. It also creates missing folders for the user's own
 * file. The environment is read through an EnvironmentReader, so the process environment and a
 * fixed map can be swapped.
 */
#include "setup/setup_search.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "common/error.h"
#include "common/file_io.h"
#include "common/text.h"

namespace ombrix {

namespace {

constexpr std::string_view kSetupName = "ombrix.tag";
constexpr std::string_view kSetupInFolder = "/ombrix/ombrix.tag";
constexpr const char* kCannotCreateFolder = "Cannot create folder %s";

// A folder of an XDG variable counts only when absolute; its trailing
// slashes go so that names do not come out as "/etc/xdg//ombrix".
std::optional<std::string> AbsoluteFolder(std::string folder) {
  // For example, "/etc/xdg//" becomes "/etc/xdg", and "/" becomes empty, so that appending
  // "/ombrix/ombrix.tag" gives no double slash.
  if (folder.empty() || folder.front() != '/') return std::nullopt;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder == "/") folder.clear();
  return folder;
}

std::optional<std::string> UserConfigFolder(const EnvironmentReader& env) {
  // An empty or relative XDG_CONFIG_HOME falls back to HOME.
  if (const auto home = env("XDG_CONFIG_HOME"); home && !home->empty()) {
    if (auto folder = AbsoluteFolder(*home)) return folder;
  }
  if (const auto home = env("HOME")) {
    if (auto folder = AbsoluteFolder(*home)) return *folder + "/.config";
  }
  return std::nullopt;
}

std::vector<std::string> SystemConfigFolders(const EnvironmentReader& env) {
  std::string list = env("XDG_CONFIG_DIRS").value_or("");
  if (list.empty()) list = "/etc/xdg";
  std::vector<std::string> folders;
  std::string_view rest = list;
  for (;;) {
    const auto colon = rest.find(':');
    // Empty and relative pieces are dropped: "/a::b:/c/" gives "/a" and "/c". With no colon left,
    // substr(0, npos) takes the rest and the loop ends.
    if (auto folder = AbsoluteFolder(std::string(rest.substr(0, colon)))) folders.push_back(*folder);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return folders;
}

}  // namespace

std::optional<std::string> ProcessEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

EnvironmentReader FixedEnvironment(std::map<std::string, std::string> names) {
  return [names = std::move(names)](const std::string& name) -> std::optional<std::string> {
    const auto found = names.find(name);
    return found == names.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
}

std::vector<std::string> DefaultSetupCandidates(const std::string& programFolder, const EnvironmentReader& env) {
  std::vector<std::string> candidates;
  if (const auto user = UserSetupFileName(env); !user.empty()) candidates.push_back(user);
  for (const auto& folder : SystemConfigFolders(env)) candidates.push_back(folder + std::string(kSetupInFolder));
  if (!programFolder.empty())
    candidates.push_back(programFolder + (programFolder.back() == '/' ? "" : "/") + std::string(kSetupName));
  return candidates;
}

std::string FindDefaultSetupFile(const std::string& programFolder, const EnvironmentReader& env) {
  for (auto& candidate : DefaultSetupCandidates(programFolder, env))
    if (FileExists(candidate)) return std::move(candidate);
  return {};
}

std::string UserSetupFileName(const EnvironmentReader& env) {
  const auto folder = UserConfigFolder(env);
  return folder ? *folder + std::string(kSetupInFolder) : std::string();
}

void EnsureFolderFor(const std::string& path) {
  // Each folder from the top down; one that is already there is fine.
  for (auto slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) == 0) continue;
    int err = errno;
    struct stat st {};
    // EEXIST also comes for a non-folder in the way; stat tells the two apart, and a non-folder is
    // reported as ENOTDIR.
    if (err == EEXIST) {
      if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
      err = ENOTDIR;
    }
    throw Error(Format(kCannotCreateFolder, folder), ErrnoText(err));
  }
}

}  // namespace ombrix
