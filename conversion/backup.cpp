#include "conversion/backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/error.h"
#include "common/file_io.h"
#include "common/file_names.h"
#include "common/temp_files.h"
#include "common/text.h"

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

std::string NumberedBackupName(std::string_view fileName, unsigned number) {
  return std::string(fileName) + ".~" + std::to_string(number) + "~";
}

bool IsBackupName(std::string_view name) { return name.ends_with('~') || ExtractFileExt(name).starts_with(".~"); }

namespace {
constexpr const char* kCannotCreateBackup = "Cannot create backup file %s";

[[noreturn]] void BackupFailed(const std::string& backup, int err) {
  throw Error(Format(kCannotCreateBackup, backup), ErrnoText(err));
}

// File systems without hard links get a copy instead.
bool CannotLink(int err) { return err == EPERM || err == EOPNOTSUPP || err == EMLINK || err == EXDEV; }

// Copies the file's bytes to a helper file beside `backup` and moves it there,
// over an older file unless `replace` is false; false when `backup` exists
// and may not be replaced.
bool CopyTo(const std::string& fileName, const std::string& backup, bool replace) {
  try {
    InputFile in(fileName);
    AtomicFileWriter out(backup, static_cast<int>(in.Mode()));
    auto read = in.Source();
    char buf[64 * 1024];
    while (std::size_t n = read(buf, sizeof buf)) out.Write(std::string_view(buf, n));
    return out.Commit(replace);
  } catch (const Error& e) {
    throw Error(Format(kCannotCreateBackup, backup), e.detail());
  }
}

std::string ClassicBackup(const std::string& fileName) {
  const std::string backup = BackupName(fileName);
  if (::link(fileName.c_str(), backup.c_str()) == 0) return backup;
  if (errno != EEXIST) {
    if (!CannotLink(errno)) BackupFailed(backup, errno);
    CopyTo(fileName, backup, true);
    return backup;
  }
  // An older backup is replaced in one step by a link made beside it.
  TemporaryFile link;
  const int err = link.Make(backup, [&](const char* name) { return ::link(fileName.c_str(), name) == 0 ? 0 : errno; });
  if (err != 0) {
    if (!CannotLink(err)) BackupFailed(backup, err);
    CopyTo(fileName, backup, true);
    return backup;
  }
  if (!RenameFile(link.Path(), backup)) BackupFailed(backup, errno);
  // When the older backup is already a link to the file (a conversion cut
  // short after its backup), the rename does nothing and leaves the helper
  // standing: it goes explicitly.
  link.Remove();
  return backup;
}

std::string NumberedBackup(const std::string& fileName) {
  for (unsigned n = 1;; ++n) {
    const std::string backup = NumberedBackupName(fileName, n);
    if (::link(fileName.c_str(), backup.c_str()) == 0) return backup;
    if (errno == EEXIST) continue;
    if (!CannotLink(errno)) BackupFailed(backup, errno);
    if (CopyTo(fileName, backup, false)) return backup;
  }
}
}  // namespace

std::string BackupFile(const std::string& fileName, BackupMode mode) {
  switch (mode) {
    case BackupMode::Classic:
      return ClassicBackup(fileName);
    case BackupMode::Numbered:
      return NumberedBackup(fileName);
    case BackupMode::None:
      break;
  }
  return {};
}

}  // namespace ombrix
