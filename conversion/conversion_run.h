#pragma once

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

// What the conversions of one run (a batch, one ombrix-strip call) share.
// The caller keeps it for the run and hands it to each conversion; it may be
// shared by conversions on several threads.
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

 private:
  const BackupMode backups_;
  const bool skipUnchanged_;
};

}  // namespace ombrix
