#pragma once

#include <string>
#include <string_view>

#include "common/file_io.h"
#include "engine/strip_document.h"

namespace ombrix {

// Converts one file in place: its old text goes to its backup name, the
// stripped text replaces it under its own name. The command line, the batch
// and the command-line tool all convert through here.
//
// The file's own name holds its complete old text until the new text is
// complete and moved over it in one step; a failure at any point leaves the
// old text there. The new file keeps the old one's permission bits.
class InPlaceConversion {
 public:
  // Opens the file; fails with "Cannot open file %s" before anything changes.
  explicit InPlaceConversion(std::string fileName);

  // Backs the file up, streams it through a strip pass with the window's
  // lists and replaces it. A pass stopped by the user keeps the lines done.
  void Run(Window& window, PassFields fields, std::string_view lineBreak = "\r\n");

  const std::string& FileName() const noexcept { return fileName_; }

 private:
  std::string fileName_;
  InputFile input_;
};

}  // namespace ombrix
