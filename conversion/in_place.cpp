#include "conversion/in_place.h"

#include <algorithm>
#include <cerrno>

#include "common/error.h"
#include "common/text.h"
#include "common/wide_text.h"
#include "conversion/backup.h"
#include "conversion/change_detector.h"
#include "conversion/strip_stream.h"

namespace ombrix {

InPlaceConversion::InPlaceConversion(std::string fileName, ConversionRun& run)
    : InPlaceConversion(std::move(fileName), nullptr, &run) {}

InPlaceConversion::InPlaceConversion(std::string fileName)
    : InPlaceConversion(std::move(fileName), std::make_unique<ConversionRun>(), nullptr) {}

InPlaceConversion::InPlaceConversion(std::string fileName, std::unique_ptr<ConversionRun> ownRun, ConversionRun* run)
    : ownRun_(std::move(ownRun)),
      run_(run ? *run : *ownRun_),
      fileName_(std::move(fileName)),
      input_(fileName_, path_) {
  if (!MayWrite(path_, input_.Facts())) {
    const int err = errno;
    throw Error(Format(kCannotCreateFile, fileName_), ErrnoText(err));
  }
  // Its backup would be the file itself: the old text would have nowhere to go.
  const std::string name = path_.substr(path_.rfind('/') + 1);
  if (run_.Backups() == BackupMode::Classic && BackupName(name) == name)
    throw ConversionRefused(Format(kCannotConvert, fileName_), "its name is its own backup name");
  run_.Claim(fileName_, path_);
}

InPlaceConversion::~InPlaceConversion() = default;

ConversionOutcome InPlaceConversion::Run(const TagSetup& setup, PassObserver& observer, std::string_view lineBreak) {
  TagSet removeSet;
  return Run(setup, observer, removeSet, lineBreak);
}

ConversionOutcome InPlaceConversion::Run(const TagSetup& setup, PassObserver& observer, TagSet& removeSet,
                                         std::string_view lineBreak) {
  const ConversionOutcome outcome = Prepare(setup, observer, removeSet, lineBreak);
  if (outcome == ConversionOutcome::Converted) Commit();
  return outcome;
}

namespace {
// A read buffer that holds a small file whole, so it is read in one call.
std::size_t ReadChunk(unsigned long long size) {
  return static_cast<std::size_t>(std::clamp<unsigned long long>(size + 1, 4096, 256 * 1024));
}
}  // namespace

ConversionOutcome InPlaceConversion::Prepare(const TagSetup& setup, PassObserver& observer, TagSet& removeSet,
                                             std::string_view lineBreak, FileSync* sync) {
  AtomicFileWriter& out = output_.emplace(input_, path_, fileName_);
  const bool detect = run_.SkipsUnchanged();
  ChangeDetector detector;
  LineReader::Source source = RefuseWideText(input_.Source(), fileName_);
  if (detect)
    source = [&detector, read = std::move(source)](char* buf, std::size_t cap) {
      const std::size_t n = read(buf, cap);
      detector.Input(std::string_view(buf, n));
      return n;
    };
  LineReader reader(std::move(source), false, ReadChunk(input_.Facts().size));
  bool complete = false;
  try {
    complete = StripStream(reader, setup, removeSet, observer, lineBreak, [&](std::string_view bytes) {
      out.Write(bytes);
      if (detect) detector.Output(bytes);
    });
  } catch (const UnclosedElement& e) {
    // The rest of the page would be lost.
    output_.reset();
    throw ConversionRefused(Format(kCannotConvert, fileName_), std::string(e.what()) + "; left as it is");
  }
  input_.Close();
  if (!complete || (detect && !detector.Changed())) {
    output_.reset();
    return complete ? ConversionOutcome::Unchanged : ConversionOutcome::Stopped;
  }
  out.Finish(sync);
  return ConversionOutcome::Converted;
}

void InPlaceConversion::Commit() {
  backup_ = BackupFile(path_, run_.Backups());
  output_->MoveIntoPlace();
  output_.reset();
}

}  // namespace ombrix
