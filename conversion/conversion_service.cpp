#include "conversion/conversion_service.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "common/error.h"
#include "common/pass_observer.h"
#include "conversion/conversion_group.h"
#include "conversion/in_place.h"
#include "conversion/worker_threads.h"

namespace ombrix {

namespace {
// New texts put on disk with one sync: at most this many files or bytes of
// new text wait for it.
constexpr std::size_t kGroupFiles = 4096;
constexpr std::uint64_t kGroupBytes = 64 << 20;

// A pass asks the batch whether to stop.
class StopOnRequest : public PassObserver {
 public:
  explicit StopOnRequest(BatchObserver& batch) : batch_(batch) {}
  bool StopRequested() override { return batch_.StopRequested(); }

 private:
  BatchObserver& batch_;
};

// The files taken and not yet reported, with what became of them.
class Pending {
 public:
  explicit Pending(BatchObserver& observer)
      : observer_(observer), inOrder_([this](std::size_t i) {
          std::unordered_map<std::size_t, Entry>::node_type entry;
          {
            std::lock_guard lock(mutex_);
            entry = entries_.extract(i);
          }
          observer_.FileDone(i, entry.mapped().file, entry.mapped().outcome);
        }) {}

  void Taken(std::size_t i, BatchFile file) {
    std::lock_guard lock(mutex_);
    entries_[i].file = std::move(file);
  }
  void Done(std::size_t i, BatchOutcome outcome) {
    {
      std::lock_guard lock(mutex_);
      entries_[i].outcome = std::move(outcome);
    }
    inOrder_.Done(i);
  }
  void Failed(std::size_t i, std::exception_ptr error) { Done(i, {BatchOutcome::Kind::Failed, {}, std::move(error)}); }

 private:
  struct Entry {
    BatchFile file;
    BatchOutcome outcome;
  };
  BatchObserver& observer_;
  std::mutex mutex_;
  std::unordered_map<std::size_t, Entry> entries_;
  InOrder inOrder_;
};
}  // namespace

void ConvertFiles(const BatchSource& next, const TagSetup& setup, const BatchSettings& settings,
                  BatchObserver& observer) {
  ConversionRun run(settings.backups, settings.skipUnchanged, settings.allowOwnerChange);
  run.SetBackupSuffix(settings.backupSuffix);
  Pending pending(observer);

  // Files are taken and opened in their order, so that of two files sharing
  // a backup name the earlier one keeps it.
  std::mutex takeMutex;
  std::size_t taken = 0;
  bool exhausted = false;
  const auto take = [&](const std::function<void(std::size_t, const BatchFile&)>& open) -> std::optional<std::size_t> {
    std::lock_guard lock(takeMutex);
    if (exhausted || observer.StopRequested()) {
      exhausted = true;
      return std::nullopt;
    }
    std::optional<BatchFile> file = next();
    if (!file) {
      exhausted = true;
      return std::nullopt;
    }
    const std::size_t i = taken++;
    pending.Taken(i, *file);
    open(i, *file);
    return i;
  };

  const auto converted = [&](const std::vector<std::size_t>& members) {
    return [&](std::size_t place, InPlaceConversion& conversion, std::exception_ptr error) {
      if (error)
        pending.Failed(members[place], error);
      else
        pending.Done(members[place], {BatchOutcome::Kind::Converted, conversion.BackupFileName(), nullptr});
    };
  };
  // What the threads leave when they run out of files: one sync serves all.
  ConversionGroup last;
  std::vector<std::size_t> lastMembers;
  std::mutex lastMutex;

  const unsigned threads = settings.threads == 0 ? 1 : settings.threads;
  RunOnThreads(threads, [&] {
    StopOnRequest passObserver(observer);
    ConversionGroup group;
    std::vector<std::size_t> members;
    // Without a group sync each new text is put on disk (or not) alone and
    // replaces its file at once; a sync that is never run serves "none".
    FileSync unsynced;
    FileSync* sync = settings.sync == SyncMode::Group  ? &group.Sync()
                     : settings.sync == SyncMode::None ? &unsynced
                                                       : nullptr;
    std::unique_ptr<InPlaceConversion> conversion;
    const auto open = [&](std::size_t i, const BatchFile& file) {
      conversion.reset();
      try {
        if (settings.dashIsStandardInput && file.name == "-")
          throw Error("standard input cannot be converted in place");
        conversion = std::make_unique<InPlaceConversion>(file.name, run, file.walkedFrom);
      } catch (...) {
        pending.Failed(i, std::current_exception());
      }
    };
    while (const auto i = take(open)) {
      if (!conversion) continue;  // refused or failed to open, and reported
      try {
        const ConversionOutcome outcome = conversion->Prepare(setup, passObserver, settings.lineBreak, sync);
        if (outcome == ConversionOutcome::Converted && settings.sync != SyncMode::Group) {
          conversion->Commit();
          pending.Done(*i, {BatchOutcome::Kind::Converted, conversion->BackupFileName(), nullptr});
        } else if (outcome == ConversionOutcome::Converted) {
          members.push_back(*i);
          group.Add(std::move(conversion));
          if (group.Size() >= kGroupFiles || group.Bytes() >= kGroupBytes) {
            group.Commit(converted(members));
            members.clear();
          }
          continue;
        } else {
          pending.Done(*i, {outcome == ConversionOutcome::Unchanged ? BatchOutcome::Kind::Unchanged
                                                                    : BatchOutcome::Kind::Stopped,
                            {},
                            nullptr});
        }
      } catch (...) {
        pending.Failed(*i, std::current_exception());
      }
      conversion.reset();
    }
    std::lock_guard lock(lastMutex);
    last.Absorb(std::move(group));
    lastMembers.insert(lastMembers.end(), members.begin(), members.end());
  });

  const int syncError = last.SyncAll();
  JobQueue commits(last.Size());
  RunOnThreads(static_cast<unsigned>(std::min<std::size_t>(threads, last.Size())), [&] {
    while (const auto place = commits.Next()) last.CommitAt(*place, syncError, converted(lastMembers));
  });
  last.Clear();
}

void ConvertFiles(const std::vector<std::string>& files, const TagSetup& setup, const BatchSettings& settings,
                  BatchObserver& observer) {
  std::size_t next = 0;
  ConvertFiles(
      [&]() -> std::optional<BatchFile> {
        if (next == files.size()) return std::nullopt;
        return BatchFile{files[next++], 0};
      },
      setup, settings, observer);
}

}  // namespace ombrix
