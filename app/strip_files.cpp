#include "app/strip_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "common/error.h"
#include "common/file_io.h"
#include "common/file_names.h"
#include "common/text.h"
#include "conversion/backup.h"

namespace ombrix::strip {

namespace {
// A helper's name ends in ".PID-N", which no page's extension is.
bool IsHelperName(std::string_view name) {
  if (!name.starts_with(".ombrix-")) return false;
  const std::size_t dot = name.rfind('.');
  const std::string_view tail = name.substr(dot + 1);
  const std::size_t dash = tail.find('-');
  const auto digits = [](std::string_view part) {
    return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return dot > 8 && dash != std::string_view::npos && digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1));
}
}  // namespace

bool WalkTakes(std::string_view name, const std::vector<std::string>& includes) {
  if (IsHelperName(name) || IsBackupName(name)) return false;
  if (!includes.empty()) {
    const std::string path(name);
    return std::any_of(includes.begin(), includes.end(),
                       [&](const std::string& glob) { return ::fnmatch(glob.c_str(), path.c_str(), 0) == 0; });
  }
  constexpr std::string_view kPageExtensions[] = {".html", ".htm", ".shtml", ".shtm"};
  const std::string ext = ExtractFileExt(name);
  return std::any_of(std::begin(kPageExtensions), std::end(kPageExtensions),
                     [&](std::string_view page) { return SameText(ext, page); });
}

namespace {
struct DirCloser {
  void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};

struct Walked {
  std::vector<std::string>& files;
  std::vector<std::size_t>* from;
  std::size_t root;
};

void Walk(const std::string& folder, const Options& opt, Walked& out, Reporter& report, bool& failed) {
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) {
    const int err = errno;
    report.FileFailed(folder, Error(Format(kCannotOpenFile, folder), ErrnoText(err)));
    failed = true;
    return;
  }
  std::vector<std::pair<std::string, unsigned char>> entries;
  errno = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") entries.emplace_back(name, entry->d_type);
  }
  if (errno != 0) {
    const int err = errno;
    report.FileFailed(folder, Error(Format(kCannotOpenFile, folder), ErrnoText(err)));
    failed = true;
  }
  std::sort(entries.begin(), entries.end());
  const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
  for (auto& [name, type] : entries) {
    if (type == DT_UNKNOWN) {
      struct stat st {};
      if (::fstatat(::dirfd(dir.get()), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
    }
    if (type == DT_DIR)
      Walk(prefix + name, opt, out, report, failed);
    else if (type == DT_REG && WalkTakes(name, opt.includes)) {
      out.files.push_back(prefix + name);
      if (out.from) out.from->push_back(out.root);
    }
  }
}
}  // namespace

std::vector<std::string> ListFiles(const Options& opt, Reporter& report, bool& failed,
                                   std::vector<std::size_t>* walkedFrom) {
  std::vector<std::string> files;
  for (const auto& operand : opt.files) {
    struct stat st {};
    // An operand that names a folder through a link is walked: the user
    // named it.
    if (opt.recursive && operand != "-" && ::stat(operand.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      Walked out{files, walkedFrom, operand.size()};
      Walk(operand, opt, out, report, failed);
    } else {
      files.push_back(operand);
      if (walkedFrom) walkedFrom->push_back(0);
    }
  }
  return files;
}

}  // namespace ombrix::strip
