#include "conversion/in_place.h"

#include "conversion/backup.h"
#include "engine/strip_document.h"

namespace ombrix {

InPlaceConversion::InPlaceConversion(std::string fileName) : fileName_(std::move(fileName)), input_(fileName_) {}

ConversionOutcome InPlaceConversion::Run(const TagSetup& setup, PassObserver& observer, std::string_view lineBreak) {
  TagSet removeSet;
  return Run(setup, observer, removeSet, lineBreak);
}

ConversionOutcome InPlaceConversion::Run(const TagSetup& setup, PassObserver& observer, TagSet& removeSet,
                                         std::string_view lineBreak) {
  AtomicFileWriter output(fileName_, static_cast<int>(input_.Mode()));
  LineReader reader(input_.Source());
  RunStripPass(
      setup, removeSet, observer, [&](std::string_view& line) { return reader.Next(line); },
      [&](std::string_view line) { output.WriteLine(line, lineBreak); });
  // A stop that came after the last line leaves nothing unread: that pass
  // is complete. Otherwise the part-written text goes with the writer.
  if (std::string_view rest; reader.Next(rest)) return ConversionOutcome::Stopped;
  BackupFile(fileName_);
  output.Commit();
  return ConversionOutcome::Converted;
}

}  // namespace ombrix
