#pragma once

#include <string>
#include <string_view>

#include "common/file_io.h"
#include "common/pass_observer.h"
#include "common/tag_lists.h"
#include "common/tag_set.h"

namespace ombrix {

// Converts one file in place: its old text goes to its backup name, the
// stripped text replaces it under its own name. The command line, the batch
// and the command-line tool all convert through here.
//
// The file's own name holds its complete old text until the new text is
// complete and moved over it in one step; a failure at any point leaves the
// old text there. The new file keeps the old one's permission bits.
//
// A conversion shares nothing with any other: conversions of different files
// may run on different threads at once, each with its own observer.
enum class ConversionOutcome {
  Converted,  // the new text is under the file's name, the old one in the backup
  Stopped,    // the observer stopped the pass: nothing changed, no backup made
};

class InPlaceConversion {
 public:
  // Opens the file; fails with "Cannot open file %s" before anything changes.
  explicit InPlaceConversion(std::string fileName);

  // Streams the file through a strip pass by `setup` into a new text beside
  // it, then backs the file up and moves the new text over its name. A pass
  // the observer stops before the last line throws the new text away. The
  // Remove set of the pass is left in `removeSet` when one is given.
  ConversionOutcome Run(const TagSetup& setup, PassObserver& observer, std::string_view lineBreak = "\r\n");
  ConversionOutcome Run(const TagSetup& setup, PassObserver& observer, TagSet& removeSet,
                        std::string_view lineBreak = "\r\n");

  const std::string& FileName() const noexcept { return fileName_; }

 private:
  std::string fileName_;
  InputFile input_;
};

}  // namespace ombrix
