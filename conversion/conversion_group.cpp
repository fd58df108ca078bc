/*
 * Collects prepared conversions and commits them after one sync of all their new texts. Add and
 * Absorb keep a running total of new-text bytes that callers can check against their limits, and
 * Commit, or SyncAll followed by CommitAt for every place and then Clear, empties the group.
 */
#include "conversion/conversion_group.h"

#include "common/error.h"
#include "common/text.h"

namespace ombrix {

void ConversionGroup::Add(std::unique_ptr<InPlaceConversion> prepared) {
  bytes_ += prepared->NewTextSize();
  members_.push_back(std::move(prepared));
}

void ConversionGroup::Absorb(ConversionGroup&& other) {
  sync_.Absorb(std::move(other.sync_));
  for (auto& member : other.members_) members_.push_back(std::move(member));
  bytes_ += other.bytes_;
  other.Clear();
}

void ConversionGroup::CommitAt(std::size_t place, int syncError, const Done& done) {
  InPlaceConversion& conversion = *members_[place];
  std::exception_ptr error;
  try {
    // A failed sync becomes each member's own error, so `done` still hears of every place and
    // every file keeps its old text.
    if (syncError != 0) throw Error(Format(kCannotCreateFile, conversion.FileName()), ErrnoText(syncError));
    conversion.Commit();
  } catch (...) {
    error = std::current_exception();
  }
  done(place, conversion, error);
}

void ConversionGroup::Clear() {
  // Dropping an uncommitted conversion removes its new text.
  members_.clear();
  bytes_ = 0;
}

void ConversionGroup::Commit(const Done& done) {
  const int err = SyncAll();
  for (std::size_t place = 0; place < members_.size(); ++place) CommitAt(place, err, done);
  Clear();
}

}  // namespace ombrix
