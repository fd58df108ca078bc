#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "common/file_io.h"
#include "conversion/in_place.h"

namespace ombrix {

// Conversions whose new texts go to disk together: each is prepared with the
// group's sync (InPlaceConversion::Prepare(..., &group.Sync())) and added;
// Commit then puts all their new texts on disk with one sync and only then
// backs each file up and moves its new text over its name. A crash at any
// moment leaves every file with its whole old or whole new text, at the cost
// of one sync per group instead of one per file.
class ConversionGroup {
 public:
  using Done = std::function<void(std::size_t place, InPlaceConversion&, std::exception_ptr error)>;

  FileSync& Sync() noexcept { return sync_; }
  // A conversion whose Prepare gave Converted with this group's sync.
  void Add(std::unique_ptr<InPlaceConversion> prepared);
  // Takes over another group's conversions, after this one's, and its sync.
  void Absorb(ConversionGroup&& other);
  std::size_t Size() const noexcept { return members_.size(); }
  std::uint64_t Bytes() const noexcept { return bytes_; }  // of the new texts

  // Syncs, then commits the conversions in the order they were added, and
  // tells `done` of each by its place in the group, with the error that
  // failed it or null. A failed sync fails them all: their files keep their
  // old text. The group is empty afterwards.
  void Commit(const Done& done);

  // The halves of Commit, for committing on several threads: SyncAll once,
  // then CommitAt once for every place, each on any thread, then Clear.
  int SyncAll() { return sync_.SyncAll(); }
  void CommitAt(std::size_t place, int syncError, const Done& done);
  void Clear();

 private:
  FileSync sync_;
  std::vector<std::unique_ptr<InPlaceConversion>> members_;
  std::uint64_t bytes_ = 0;
};

}  // namespace ombrix
