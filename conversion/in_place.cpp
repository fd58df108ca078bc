#include "conversion/in_place.h"

#include "conversion/backup.h"
#include "engine/strip_document.h"

namespace ombrix {

InPlaceConversion::InPlaceConversion(std::string fileName) : fileName_(std::move(fileName)), input_(fileName_) {}

void InPlaceConversion::Run(const TagSetup& setup, PassObserver& observer, std::string_view lineBreak) {
  TagSet removeSet;
  Run(setup, observer, removeSet, lineBreak);
}

void InPlaceConversion::Run(const TagSetup& setup, PassObserver& observer, TagSet& removeSet,
                            std::string_view lineBreak) {
  BackupFile(fileName_);
  AtomicFileWriter output(fileName_, static_cast<int>(input_.Mode()));
  LineReader reader(input_.Source());
  RunStripPass(
      setup, removeSet, observer, [&](std::string_view& line) { return reader.Next(line); },
      [&](std::string_view line) { output.WriteLine(line, lineBreak); });
  output.Commit();
}

}  // namespace ombrix
