#include "conversion/backup.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "common/error.h"
#include "common/file_io.h"
#include "common/file_names.h"

namespace ombrix {

std::string BackupName(std::string_view fileName) {
  std::string ext = ExtractFileExt(fileName);
  if (ext.empty())
    ext.assign(1, '~');
  else if (ext.size() == 1)
    ext += '~';
  else
    ext[1] = '~';
  return ChangeFileExt(fileName, ext);
}

namespace {
[[noreturn]] void BackupFailed(const std::string& backup, int err) {
  throw Error("Cannot create backup file " + backup, ErrnoText(err));
}

// A fresh hard link to `fileName` under a temporary name in its folder, or
// an empty string when the file system cannot link.
std::string LinkToTemporary(const std::string& fileName, const std::string& backup) {
  static std::atomic<unsigned> counter{0};
  const std::string stem =
      ExtractFilePath(fileName) + ".ombrix-" + ExtractFileName(fileName) + ".bak-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = stem + std::to_string(counter++);
    if (::link(fileName.c_str(), temp.c_str()) == 0) return temp;
    if (errno == EEXIST) continue;
    if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK || errno == EXDEV) return {};
    BackupFailed(backup, errno);
  }
  BackupFailed(backup, EEXIST);
}

void CopyTo(const std::string& fileName, const std::string& backup) {
  InputFile in(fileName);
  AtomicFileWriter out(backup, static_cast<int>(in.Mode()));
  auto read = in.Source();
  char buf[64 * 1024];
  while (std::size_t n = read(buf, sizeof buf)) out.Write(std::string_view(buf, n));
  out.Commit();
}
}  // namespace

void BackupFile(const std::string& fileName) {
  const std::string backup = BackupName(fileName);
  std::string temp = LinkToTemporary(fileName, backup);
  if (temp.empty()) {
    try {
      CopyTo(fileName, backup);
    } catch (const Error& e) {
      throw Error("Cannot create backup file " + backup, e.detail());
    }
    return;
  }
  if (!RenameFile(temp, backup)) {
    const int err = errno;
    RemoveFile(temp);
    BackupFailed(backup, err);
  }
}

}  // namespace ombrix
