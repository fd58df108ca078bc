#include "common/file_io.h"
#include "ui/form1.h"

namespace ombrix {

void TForm1::Encoding1Click(std::string_view encoding) {
  if (documentFile_.empty()) {
    // Nothing to read again: the same bytes shown another way lose nothing.
    std::vector<std::string> lines;
    lines.reserve(window_.DocumentLineCount());
    for (std::size_t i = 0; i < window_.DocumentLineCount(); ++i) lines.push_back(window_.DocumentLine(i));
    window_.ReplaceDocumentLinesIn(std::move(lines), encoding);
    return;
  }
  // The file is read again, so the text shown is the file's own bytes in
  // the new encoding; unsaved edits would go with the old text.
  if (!CanDropDocument()) return;
  window_.ReplaceDocumentLinesIn(ReadFileLines(documentFile_), encoding);
  SetDocumentModified(false);
}

}  // namespace ombrix
