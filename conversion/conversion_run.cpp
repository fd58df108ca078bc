/*
 * Records which files and backup names a run's conversions hold, keyed by folder identity so that
 * two spellings of one folder collide, and shares open folders among conversions. Claim checks
 * both names before recording either, so a refused claim changes nothing. Release later drops
 * them. Key's cache relies on mutex_, which its callers hold.
 */
#include "conversion/conversion_run.h"

#include <sys/stat.h>

#include "common/text.h"

namespace ombrix {

namespace {
constexpr const char* kEarlier = ", converted earlier in this run";
}  // namespace

// Each spelling is stat'ed once and cached: "a/" and "./a/" both map to device and inode, for
// example "2049:131/". A folder that stat cannot reach keeps its spelling.
std::string ConversionRun::Key(const std::string& folder, const std::string& name) {
  auto [it, added] = folders_.try_emplace(folder);
  if (added) {
    struct stat st {};
    it->second = ::stat(folder.empty() ? "." : folder.c_str(), &st) == 0
                     ? std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + '/'
                     : folder;
  }
  return it->second + name;
}

std::shared_ptr<Folder> ConversionRun::OpenFolder(const std::string& folder, std::size_t walkedFrom,
                                                  const std::string& shown) {
  // Folders met by a walk and folders named by the user are opened
  // differently: they do not share.
  const std::string key = (walkedFrom > 0 ? std::to_string(walkedFrom) + ':' : std::string(":")) + folder;
  std::lock_guard lock(folderMutex_);
  std::weak_ptr<Folder>& known = openFolders_[key];
  // A folder still held by some conversion is reused. Once every holder drops it, the weak pointer
  // expires and the next call opens it again.
  if (auto open = known.lock()) return open;
  auto open = walkedFrom > 0 ? Folder::OpenBeneath(folder.substr(0, walkedFrom),
                                                   std::string_view(folder).substr(walkedFrom), shown)
                             : Folder::Open(folder, shown);
  known = open;
  return open;
}

void ConversionRun::Claim(const std::string& fileName, const std::string& path) {
  const std::size_t split = path.rfind('/') + 1;  // npos + 1 == 0: the current folder
  const std::string folder = path.substr(0, split), name = path.substr(split);
  // Computed outside the lock. It is empty when the backup mode replaces no older backup.
  const std::string backup = ReplacedBackupName(name, backups_, suffix_);
  const bool replaces = !backup.empty();

  std::lock_guard lock(mutex_);
  const std::string fileKey = Key(folder, name);
  if (const auto it = taken_.find(fileKey); it != taken_.end()) {
    const Taken& earlier = it->second;
    if (earlier.asBackup)
      throw ConversionRefused(Format(kCannotConvert, fileName), "it is the backup of " + earlier.fileName + kEarlier);
    throw ConversionRefused(Format(kCannotConvert, fileName), earlier.fileName == fileName
                                                                  ? std::string("it was converted earlier in this run")
                                                                  : "it is " + earlier.fileName + kEarlier);
  }
  std::string backupKey;
  if (replaces) {
    backupKey = Key(folder, backup);
    if (const auto it = taken_.find(backupKey); it != taken_.end()) {
      const Taken& earlier = it->second;
      throw ConversionRefused(Format(kCannotConvert, fileName),
                              "its backup " + backup + (earlier.asBackup ? " is that of " : " would replace ") +
                                  earlier.fileName + kEarlier);
    }
  }
  taken_.emplace(fileKey, Taken{fileName, false});
  if (replaces) taken_.emplace(backupKey, Taken{fileName, true});
}

void ConversionRun::Release(const std::string& path) {
  const std::size_t split = path.rfind('/') + 1;
  const std::string folder = path.substr(0, split), name = path.substr(split);
  const std::string backup = ReplacedBackupName(name, backups_, suffix_);
  std::lock_guard lock(mutex_);
  taken_.erase(Key(folder, name));
  // Only an entry held as a backup is erased, never a name that another conversion holds as its
  // own file.
  if (!backup.empty())
    if (const auto it = taken_.find(Key(folder, backup)); it != taken_.end() && it->second.asBackup) taken_.erase(it);
}

}  // namespace ombrix
