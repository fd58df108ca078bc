#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/file_io.h"
#include "common/pass_observer.h"
#include "common/tag_lists.h"
#include "conversion/conversion_run.h"

namespace ombrix {

enum class ConversionOutcome {
  Converted,  // the new text is under the file's name, the old one in the backup
  Stopped,    // the observer stopped the pass: nothing changed, no backup made
  Unchanged,  // the run skips unchanged files and this one is: nothing changed
};

// Converts one file in place: its old text goes to its backup, the stripped
// text replaces it under its own name. The command line, the batch and the
// command-line tool all convert through here.
//
// The file's own name holds its complete old text until the new text is
// complete and on disk, then the backup is made and the new text moved over
// the name in one step; a failure at any point leaves the old text there,
// and a failure after the backup leaves the backup too. The new file keeps
// the old one's permission bits, owner, group, ACLs and extended
// attributes. A name that is a symbolic link is converted through: the link
// stays, its target is converted and backed up beside itself. A file found
// by a walk is taken only as the walk found it: no link is followed.
//
// The new text is made only from the first byte the strip changes on, so a
// file the run leaves as it is costs no write. Just before the backup, under
// a lock other conversions respect, the name must still hold the very file
// that was read, unchanged; else the conversion fails and touches nothing.
//
// A conversion shares nothing but its run with any other: conversions of
// different files may run on different threads at once, each with its own
// observer.
class InPlaceConversion {
 public:
  // Opens the file. Fails before anything changes: "Cannot open file %s"
  // for a name that holds no readable regular file (a FIFO or a device is
  // refused at once, never waited on), "Cannot create file %s" for a file
  // this process may not change (a read-only, immutable or append-only one,
  // or one in a folder whose entries may not change), ConversionRefused for
  // one the run refuses (see ConversionRun) and for one whose owner or
  // group cannot be kept unless the run allows that. `walkedFrom`: 0 for a
  // name the user gave, whose links are followed; for a name a walk found,
  // the length of the folder the walk started from, below which no link is
  // followed.
  InPlaceConversion(std::string fileName, ConversionRun& run, std::size_t walkedFrom = 0);
  // A conversion that is a run of its own, with classic backups.
  explicit InPlaceConversion(std::string fileName);
  ~InPlaceConversion();

  // Strips the file into a new text beside it, then backs the file up and
  // moves the new text over its name: Prepare, then Commit. `lineBreak`
  // ends every output line; empty: the input's first line break, LF when it
  // has none.
  ConversionOutcome Run(const TagSetup& setup, PassObserver& observer, std::string_view lineBreak = "\r\n");

  // The two halves of Run, for many files made durable at once. Prepare
  // writes the new text beside the file and, given `sync`, leaves putting
  // it on disk to sync.SyncAll(); it returns Converted when the new text
  // waits for Commit. A stopped or unchanged file is left as it was.
  ConversionOutcome Prepare(const TagSetup& setup, PassObserver& observer, std::string_view lineBreak,
                            FileSync* sync = nullptr);
  // Once the new text is on disk: the backup, then the new text over the
  // name. Fails with an Error naming the backup or the file, with
  // FileRefused "changed while converting; left as it is" when the name no
  // longer holds the file that was read as it was read.
  void Commit();

  const std::string& FileName() const noexcept { return fileName_; }
  // Bytes of the new text Prepare wrote.
  std::uint64_t NewTextSize() const noexcept { return output_ ? output_->Size() : 0; }
  // The backup's name once Commit made one.
  const std::string& BackupFileName() const noexcept { return backup_; }

 private:
  InPlaceConversion(std::string fileName, std::unique_ptr<ConversionRun> ownRun, ConversionRun* run,
                    std::size_t walkedFrom);

  std::unique_ptr<ConversionRun> ownRun_;
  ConversionRun& run_;
  std::string fileName_;
  std::string path_;  // the file itself: fileName_, or the end of its links
  std::shared_ptr<Folder> folder_;
  std::string name_;  // in folder_
  std::optional<InputFile> input_;
  std::optional<AtomicFileWriter> output_;
  std::string backup_;
};

}  // namespace ombrix
