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

InPlaceConversion::InPlaceConversion(std::string fileName, ConversionRun& run, std::size_t walkedFrom)
    : InPlaceConversion(std::move(fileName), nullptr, &run, walkedFrom) {}

InPlaceConversion::InPlaceConversion(std::string fileName)
    : InPlaceConversion(std::move(fileName), std::make_unique<ConversionRun>(), nullptr, 0) {}

InPlaceConversion::InPlaceConversion(std::string fileName, std::unique_ptr<ConversionRun> ownRun, ConversionRun* run,
                                     std::size_t walkedFrom)
    : ownRun_(std::move(ownRun)), run_(run ? *run : *ownRun_), fileName_(std::move(fileName)) {
  path_ = walkedFrom > 0 ? fileName_ : ResolveLinks(fileName_);
  folder_ = run_.OpenFolder(FolderOf(path_), walkedFrom, fileName_);
  name_ = NameOf(path_);
  input_.emplace(*folder_, name_, fileName_);
  if (!MayWrite(path_, input_->Facts())) {
    const int err = errno;
    throw Error(Format(kCannotCreateFile, fileName_), ErrnoText(err));
  }
  // Said apart from the file's own refusal: the folder, not the file, refused.
  if (!folder_->MayChangeEntries()) {
    const int err = errno;
    throw Error(Format(kCannotCreateFile, fileName_), "cannot create a file in its directory: " + ErrnoText(err));
  }
  if (!run_.AllowsOwnerChange())
    if (const auto change = OwnerChange(input_->Facts()))
      throw ConversionRefused(Format(kCannotConvert, fileName_), *change);
  // Its backup would be the file itself: the old text would have nowhere to go.
  if (ReplacedBackupName(name_, run_.Backups(), run_.BackupSuffix()) == name_)
    throw ConversionRefused(Format(kCannotConvert, fileName_), "its name is its own backup name");
  run_.Claim(fileName_, path_);
}

InPlaceConversion::~InPlaceConversion() = default;

ConversionOutcome InPlaceConversion::Run(const TagSetup& setup, PassObserver& observer, std::string_view lineBreak) {
  const ConversionOutcome outcome = Prepare(setup, observer, lineBreak);
  if (outcome == ConversionOutcome::Converted) Commit();
  return outcome;
}

namespace {
// A read buffer that holds a small file whole, so it is read in one call.
std::size_t ReadChunk(unsigned long long size) {
  return static_cast<std::size_t>(std::clamp<unsigned long long>(size + 1, 4096, 256 * 1024));
}
}  // namespace

ConversionOutcome InPlaceConversion::Prepare(const TagSetup& setup, PassObserver& observer, std::string_view lineBreak,
                                             FileSync* sync) {
  InputFile& in = *input_;
  AtomicFileWriter& out = output_.emplace(in, folder_, name_, fileName_, run_.AllowsOwnerChange());
  const bool detect = run_.SkipsUnchanged();
  ChangeDetector detector;
  // Until the output first differs from the input nothing is written: the
  // output so far is the input's first `held` bytes, but for those it is
  // ahead of the input by, which the detector holds.
  bool writing = !detect;
  std::uint64_t held = 0;
  // The first bytes read, kept while few, so that a small file's matched
  // part needs no second read.
  constexpr std::size_t kKeep = 64 * 1024;
  std::string kept;
  bool keeping = true;
  const auto startWriting = [&](std::string_view ahead) {
    writing = true;
    const std::uint64_t same = held - ahead.size();
    if (same <= kept.size())
      out.Write(std::string_view(kept).substr(0, static_cast<std::size_t>(same)));
    else
      in.ReadAt(0, same, [&](std::string_view bytes) { out.Write(bytes); });
    out.Write(ahead);
    std::string().swap(kept);
  };
  LineReader::Source source = RefuseWideText(in.Source(), fileName_);
  if (detect)
    source = [&, read = std::move(source)](char* buf, std::size_t cap) {
      const std::size_t n = read(buf, cap);
      if (!writing) {
        // Only a beginning: once a read does not fit, no later one is kept.
        if (keeping && kept.size() + n <= kKeep)
          kept.append(buf, n);
        else
          keeping = false;
        std::string ahead;
        if (!detector.OutputAhead().empty()) ahead.assign(detector.OutputAhead());
        detector.Input(std::string_view(buf, n));
        if (detector.Differs()) startWriting(ahead);
      }
      return n;
    };
  LineReader reader(std::move(source), false, ReadChunk(in.Facts().size));
  bool complete = false;
  TagSet removeSet;
  try {
    complete = StripStream(reader, setup, removeSet, observer, lineBreak, [&](std::string_view bytes) {
      if (writing) return out.Write(bytes);
      std::string ahead;
      if (!detector.OutputAhead().empty()) ahead.assign(detector.OutputAhead());
      detector.Output(bytes);
      if (!detector.Differs()) {
        held += bytes.size();
        return;
      }
      startWriting(ahead);
      out.Write(bytes);
    });
  } catch (const UnclosedElement& e) {
    // The rest of the page would be lost.
    output_.reset();
    input_->Close();
    throw ConversionRefused(Format(kCannotConvert, fileName_), std::string(e.what()) + "; left as it is");
  }
  if (complete && !writing && detector.Changed()) startWriting(detector.OutputAhead());
  if (!complete || !writing) {
    output_.reset();
    input_->Close();
    return complete ? ConversionOutcome::Unchanged : ConversionOutcome::Stopped;
  }
  out.Finish(sync);
  // Open, it is locked and checked without being looked up again.
  input_->Hold();
  return ConversionOutcome::Converted;
}

void InPlaceConversion::Commit() {
  try {
    const ReplaceLock lock(*folder_, name_, input_->Facts(), fileName_, input_->Descriptor());
    backup_ = BackupFile(folder_, name_, run_.Backups(), run_.BackupSuffix());
    output_->MoveIntoPlace();
  } catch (...) {
    input_->Close();  // which releases the lock
    throw;
  }
  output_.reset();
  input_->Close();
}

}  // namespace ombrix
