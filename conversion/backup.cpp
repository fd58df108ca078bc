#include "conversion/backup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

// Copies the file's bytes to a new file under `backup` in the same folder,
// over an older file unless `replace` is false; false when `backup` exists
// and may not be replaced.
bool CopyTo(const std::shared_ptr<Folder>& folder, const std::string& name, const std::string& backup, bool replace) {
  const std::string shown = folder->Prefix() + backup;
  try {
    InputFile in(*folder, name, folder->Prefix() + name);
    AtomicFileWriter out(folder, backup, shown, static_cast<int>(in.Mode()));
    auto read = in.Source();
    char buf[64 * 1024];
    while (std::size_t n = read(buf, sizeof buf)) out.Write(std::string_view(buf, n));
    return out.Commit(replace);
  } catch (const Error& e) {
    throw Error(Format(kCannotCreateBackup, shown), e.detail());
  }
}

// Makes `backup` a copy of the file, replacing an older file of that name.
std::string ReplacingBackup(const std::shared_ptr<Folder>& folder, const std::string& name, const std::string& backup) {
  const int dirfd = folder->Descriptor();
  const std::string shown = folder->Prefix() + backup;
  if (::linkat(dirfd, name.c_str(), dirfd, backup.c_str(), 0) == 0) return shown;
  if (errno != EEXIST) {
    if (!CannotLink(errno)) BackupFailed(shown, errno);
    CopyTo(folder, name, backup, true);
    return shown;
  }
  // An older backup that cannot be replaced fails the conversion before
  // anything is made.
  FileFacts older;
  if (folder->Facts(backup, older) && (older.immutable || older.appendOnly)) BackupFailed(shown, EPERM);
  // An older backup is replaced in one step by a link made beside it.
  TemporaryFile link;
  const int err = link.Make(dirfd, shown, [&](const char* path) {
    const char* slash = std::strrchr(path, '/');
    return ::linkat(dirfd, name.c_str(), dirfd, slash ? slash + 1 : path, 0) == 0 ? 0 : errno;
  });
  if (err != 0) {
    if (!CannotLink(err)) BackupFailed(shown, err);
    CopyTo(folder, name, backup, true);
    return shown;
  }
  if (::renameat(dirfd, link.Name(), dirfd, backup.c_str()) != 0) BackupFailed(shown, errno);
  // When the older backup is already a link to the file (a conversion cut
  // short after its backup), the rename does nothing and leaves the helper
  // standing: it goes explicitly.
  link.Remove();
  return shown;
}

std::string NumberedBackup(const std::shared_ptr<Folder>& folder, const std::string& name) {
  const int dirfd = folder->Descriptor();
  for (unsigned n = 1;; ++n) {
    const std::string backup = NumberedBackupName(name, n);
    if (::linkat(dirfd, name.c_str(), dirfd, backup.c_str(), 0) == 0) return folder->Prefix() + backup;
    if (errno == EEXIST) continue;
    if (!CannotLink(errno)) BackupFailed(folder->Prefix() + backup, errno);
    if (CopyTo(folder, name, backup, false)) return folder->Prefix() + backup;
  }
}

// Whether the folder holds a numbered backup of the file ("name.~N~").
bool HasNumberedBackup(const Folder& folder, const std::string& name) {
  const int fd = ::openat(folder.Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  const std::string prefix = name + ".~";
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entryName = entry->d_name;
    if (!entryName.starts_with(prefix) || !entryName.ends_with('~')) continue;
    const std::string_view number = entryName.substr(prefix.size(), entryName.size() - prefix.size() - 1);
    if (!number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}
}  // namespace

std::string ReplacedBackupName(std::string_view fileName, BackupMode mode, std::string_view suffix) {
  switch (mode) {
    case BackupMode::Classic:
      return BackupName(fileName);
    case BackupMode::Simple:
    case BackupMode::Existing:  // when it makes a simple one
      return std::string(fileName) + std::string(suffix);
    case BackupMode::Numbered:
    case BackupMode::None:
      break;
  }
  return {};
}

std::string BackupFile(const std::shared_ptr<Folder>& folder, const std::string& name, BackupMode mode,
                       std::string_view suffix) {
  switch (mode) {
    case BackupMode::Classic:
      return ReplacingBackup(folder, name, BackupName(name));
    case BackupMode::Existing:
      if (HasNumberedBackup(*folder, name)) return NumberedBackup(folder, name);
      [[fallthrough]];
    case BackupMode::Simple:
      return ReplacingBackup(folder, name, name + std::string(suffix));
    case BackupMode::Numbered:
      return NumberedBackup(folder, name);
    case BackupMode::None:
      break;
  }
  return {};
}

}  // namespace ombrix
