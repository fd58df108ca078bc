#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/tag_lists.h"
#include "conversion/backup.h"

namespace ombrix {

// One file of a batch: its name and, for a file a walk found, the length of
// the folder the walk started from, below which no link is followed (see
// InPlaceConversion); 0 for a name the user gave.
struct BatchFile {
  std::string name;
  std::size_t walkedFrom = 0;
};

// How the new texts reach the disk before they replace their files.
enum class SyncMode {
  Group,  // one sync for many files: syncfs per file system, or one fsync
  File,   // an fsync per file, on the thread that wrote it
  None,   // left to the system: a crash may leave a file empty or cut short
};

// How a batch converts.
struct BatchSettings {
  BackupMode backups = BackupMode::Classic;
  std::string backupSuffix = "~";  // of simple backups
  bool skipUnchanged = true;       // a file the strip leaves as it is is not written
  bool allowOwnerChange = false;   // see ConversionRun
  std::string_view lineBreak;      // of every output line; empty: each file's own
  unsigned threads = 1;            // files converted at once
  SyncMode sync = SyncMode::Group;
  bool dashIsStandardInput = false;  // "-" names standard input, which is refused
};

// What became of one file of a batch.
struct BatchOutcome {
  enum class Kind { Converted, Unchanged, Stopped, Failed };
  Kind kind = Kind::Failed;
  std::string backup;        // of a converted file, when one was made
  std::exception_ptr error;  // of a failed file
};

// What a batch tells whoever runs it, and the one thing it asks. FileDone
// comes once for every file taken, in the order the files came, one call at
// a time but on any of the batch's threads; StopRequested is asked from any
// thread at any time, between files and after every line of a pass.
class BatchObserver {
 public:
  virtual ~BatchObserver() = default;
  virtual void FileDone(std::size_t index, const BatchFile& file, const BatchOutcome& outcome) = 0;
  // True ends the batch: no further file is taken, a pass under way stops
  // and leaves its file as it was; new texts already complete are still
  // moved into place.
  virtual bool StopRequested() { return false; }
};

// Hands out the batch's files in order, nothing when there are no more.
// Called on one thread at a time, as the batch needs the next file, so a
// list may be made as it is used.
using BatchSource = std::function<std::optional<BatchFile>()>;

// Converts files in place by `setup`, up to settings.threads at once: each
// file's new text is written beside it and, after the sync the settings
// ask for, backed up and moved over its name (see InPlaceConversion). No
// file replaces a backup an earlier file of the batch made. Returns when
// every file taken has been reported; memory stays bounded by the files
// under way, however many the source hands out.
void ConvertFiles(const BatchSource& next, const TagSetup& setup, const BatchSettings& settings,
                  BatchObserver& observer);
void ConvertFiles(const std::vector<std::string>& files, const TagSetup& setup, const BatchSettings& settings,
                  BatchObserver& observer);

}  // namespace ombrix
