#include "common/temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <utility>

namespace ombrix {

namespace {
// The list is a chain of fixed blocks of slots that only ever grows, so a
// signal handler can walk it without locks while other threads add to it.
constexpr std::size_t kSlotsPerBlock = 256;
struct Block {
  std::atomic<char*> slots[kSlotsPerBlock] = {};
  std::atomic<Block*> next{nullptr};
};
Block gFirst;
std::atomic<std::size_t> gHint{0};  // where the last free slot was found
std::atomic<int> gMaking{0};        // threads between listing a name and making its file
std::atomic<bool> gEnding{false};
thread_local bool tMaking = false;

Block* BlockAfter(Block* block) {
  Block* next = block->next.load(std::memory_order_acquire);
  if (next) return next;
  auto* fresh = new Block;
  if (block->next.compare_exchange_strong(next, fresh)) return fresh;
  delete fresh;
  return next;
}

bool TryTake(std::atomic<char*>& slot, char* name) {
  char* expected = nullptr;
  return slot.load(std::memory_order_relaxed) == nullptr && slot.compare_exchange_strong(expected, name);
}

// A free slot, searched from where the last one was found; a new block when
// every slot is taken.
std::atomic<char*>* TakeSlot(char* name) {
  for (;;) {
    const std::size_t hint = gHint.load(std::memory_order_relaxed);
    Block* last = &gFirst;
    for (const bool fromHint : {true, false}) {
      std::size_t index = 0;
      for (Block* block = &gFirst; block; block = block->next.load(std::memory_order_acquire)) {
        last = block;
        if (fromHint ? index + kSlotsPerBlock <= hint : index >= hint) {
          index += kSlotsPerBlock;
          continue;
        }
        for (std::size_t i = 0; i < kSlotsPerBlock; ++i, ++index) {
          if ((index >= hint) != fromHint || !TryTake(block->slots[i], name)) continue;
          gHint.store(index + 1, std::memory_order_relaxed);
          return &block->slots[i];
        }
      }
    }
    BlockAfter(last);
  }
}

// Takes the name back from its slot; false when a signal handler took it
// first (and removed the file).
bool ReleaseSlot(void* slot) {
  char* name = static_cast<std::atomic<char*>*>(slot)->exchange(nullptr);
  if (!name) return false;
  std::free(name);
  return true;
}

std::string HelperName(const std::string& beside) {
  static std::atomic<unsigned long> counter{0};
  constexpr std::size_t kNameBytes = 40;
  const std::size_t folder = beside.rfind('/') + 1;  // npos + 1 == 0: no folder
  std::string name = beside.substr(0, folder) + ".ombrix-" + beside.substr(folder, kNameBytes);
  name += '.';
  static const std::string process = std::to_string(::getpid());
  name += process;
  name += '-';
  name += std::to_string(counter++);
  return name;
}
}  // namespace

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : path_(std::move(other.path_)), slot_(std::exchange(other.slot_, nullptr)), dirfd_(other.dirfd_) {}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    Remove();
    path_ = std::move(other.path_);
    slot_ = std::exchange(other.slot_, nullptr);
    dirfd_ = other.dirfd_;
  }
  return *this;
}

int TemporaryFile::Make(const std::string& beside, const std::function<int(const char* path)>& make) {
  return Make(AT_FDCWD, beside, make);
}

const char* TemporaryFile::Name() const noexcept {
  const std::size_t slash = path_.rfind('/');
  return path_.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

int TemporaryFile::Make(int dirfd, const std::string& beside, const std::function<int(const char* path)>& make) {
  Remove();
  dirfd_ = dirfd;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string path = HelperName(beside);
    char* listed = ::strdup(path.c_str());
    if (!listed) throw std::bad_alloc();
    void* slot = TakeSlot(listed);
    // Listed before it is made, and made only while the program is not
    // ending: a handler that removes the listed files misses none.
    gMaking.fetch_add(1);
    tMaking = true;
    const int err = gEnding.load() ? ECANCELED : make(listed);
    tMaking = false;
    gMaking.fetch_sub(1);
    if (err == 0) {
      path_ = std::move(path);
      slot_ = slot;
      return 0;
    }
    ReleaseSlot(slot);
    if (err != EEXIST) return err;
  }
  return EEXIST;
}

void TemporaryFile::Forget() noexcept {
  if (slot_) ReleaseSlot(slot_);
  slot_ = nullptr;
  path_.clear();
}

void TemporaryFile::Remove() noexcept {
  if (slot_ && ReleaseSlot(slot_)) ::unlinkat(dirfd_, dirfd_ == AT_FDCWD ? path_.c_str() : Name(), 0);
  slot_ = nullptr;
  path_.clear();
}

void RemoveTemporaryFiles() noexcept {
  gEnding.store(true);
  // A thread that is making a file finishes within microseconds; the one
  // this handler interrupted cannot, so it is not waited for.
  const int self = tMaking ? 1 : 0;
  for (int waited = 0; gMaking.load() > self && waited < 2000; ++waited) {
    const timespec pause{0, 1000000};
    ::nanosleep(&pause, nullptr);
  }
  for (Block* block = &gFirst; block; block = block->next.load(std::memory_order_acquire))
    for (auto& slot : block->slots)
      if (char* name = slot.exchange(nullptr)) ::unlink(name);
}

}  // namespace ombrix
