#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "common/error.h"
#include "common/file_io.h"
#include "conversion/backup.h"

namespace ombrix {

inline constexpr const char* kCannotConvert = "Cannot convert %s";

// A conversion refused before it touched anything, for a reason of its own
// rather than a failing file system: the file's name is its own backup
// name, or an earlier file of its run made the backup it would replace.
// what() is the whole message, detail() the reason alone.
class ConversionRefused : public FileRefused {
 public:
  using FileRefused::FileRefused;
};

// What the conversions of one run (a batch, one ombrix-strip call) share:
// how backups are made, and which files and backup names the run's
// conversions have taken. No file of a run is converted twice, and none
// replaces a backup that an earlier file of the run made, or is such a
// backup: the later conversion is refused before it touches anything. The
// caller keeps the run for as long as the run lasts and hands it to each
// conversion; conversions on several threads may share it.
class ConversionRun {
 public:
  // `skipUnchanged`: a file the strip leaves byte for byte as it was is not
  // rewritten and gets no backup.
  // `allowOwnerChange`: a file whose owner or group this process cannot
  // keep is converted anyway, and becomes its own; else it is refused.
  explicit ConversionRun(BackupMode backups = BackupMode::Classic, bool skipUnchanged = false,
                         bool allowOwnerChange = false)
      : backups_(backups), skipUnchanged_(skipUnchanged), allowOwnerChange_(allowOwnerChange) {}
  ConversionRun(const ConversionRun&) = delete;
  ConversionRun& operator=(const ConversionRun&) = delete;

  BackupMode Backups() const noexcept { return backups_; }
  // What ends the names of simple backups; "~" unless set before the run.
  const std::string& BackupSuffix() const noexcept { return suffix_; }
  void SetBackupSuffix(std::string suffix) { suffix_ = std::move(suffix); }
  bool SkipsUnchanged() const noexcept { return skipUnchanged_; }
  bool AllowsOwnerChange() const noexcept { return allowOwnerChange_; }

  // The open folder `folder` (a path ending in '/', or empty), shared by
  // the run's conversions of files in it while any holds it, so that many
  // waiting conversions hold few descriptors. `walkedFrom` as for
  // InPlaceConversion: 0 follows links, else the folder is opened with no
  // link below its first `walkedFrom` bytes.
  std::shared_ptr<Folder> OpenFolder(const std::string& folder, std::size_t walkedFrom, const std::string& shown);
  // Takes the file at `path` (the file itself, links resolved) and, with
  // backups that replace an older one, its backup name for the conversion
  // of `fileName`.
  // Throws ConversionRefused when an earlier conversion of the run took
  // either. A file is known by its folder and name, however the folder is
  // spelled.
  void Claim(const std::string& fileName, const std::string& path);
  // Gives up what Claim took for the file at `path`: one the strip left as
  // it was made no backup and can neither lose its text to a later file nor
  // be harmed by a second look, so a run over many files holds only what
  // its conversions changed.
  void Release(const std::string& path);

 private:
  struct Taken {
    std::string fileName;  // as its conversion was named
    bool asBackup;
  };
  std::string Key(const std::string& folder, const std::string& name);

  const BackupMode backups_;
  std::string suffix_ = "~";
  const bool skipUnchanged_;
  const bool allowOwnerChange_;
  std::mutex mutex_;
  std::mutex folderMutex_;
  std::unordered_map<std::string, std::weak_ptr<Folder>> openFolders_;
  std::unordered_map<std::string, std::string> folders_;  // as spelled -> its identity
  std::unordered_map<std::string, Taken> taken_;
};

}  // namespace ombrix
