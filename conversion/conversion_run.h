#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "common/error.h"
#include "conversion/backup.h"

namespace ombrix {

inline constexpr const char* kCannotConvert = "Cannot convert %s";

// A conversion refused before it touched anything, for a reason of its own
// rather than a failing file system: the file's name is its own backup
// name, or an earlier file of its run made the backup it would replace.
// what() is the whole message, detail() the reason alone.
class ConversionRefused : public Error {
 public:
  ConversionRefused(const std::string& text, const std::string& reason) : Error(text + ": " + reason, reason) {}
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
  explicit ConversionRun(BackupMode backups = BackupMode::Classic, bool skipUnchanged = false)
      : backups_(backups), skipUnchanged_(skipUnchanged) {}
  ConversionRun(const ConversionRun&) = delete;
  ConversionRun& operator=(const ConversionRun&) = delete;

  BackupMode Backups() const noexcept { return backups_; }
  bool SkipsUnchanged() const noexcept { return skipUnchanged_; }

  // Takes the file at `path` (the file itself, links resolved) and, with
  // classic backups, its backup name for the conversion of `fileName`.
  // Throws ConversionRefused when an earlier conversion of the run took
  // either. A file is known by its folder and name, however the folder is
  // spelled.
  void Claim(const std::string& fileName, const std::string& path);

 private:
  struct Taken {
    std::string fileName;  // as its conversion was named
    bool asBackup;
  };
  std::string Key(const std::string& folder, const std::string& name);

  const BackupMode backups_;
  const bool skipUnchanged_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::string> folders_;  // as spelled -> its identity
  std::unordered_map<std::string, Taken> taken_;
};

}  // namespace ombrix
