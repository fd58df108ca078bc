#pragma once

#include <fcntl.h>

#include <functional>
#include <string>

namespace ombrix {

// A hidden helper file made beside a file being written (a new text, a link
// on its way to a backup name). From the moment before it is made until it
// is moved to its real name or removed, it is listed where
// RemoveTemporaryFiles finds it. Dropped unmoved, it is removed.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile() { Remove(); }
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;

  // Makes the file under a fresh hidden name in the folder of `beside`:
  // `make` creates it at the name it is given and returns 0 or an errno; a
  // name that is taken (EEXIST) is passed over for the next. The name is
  // ".ombrix-", at most the first 40 bytes of `beside`'s name, the process
  // and a counter, so it fits wherever `beside` does. Returns 0, or the
  // errno of the failure (ECANCELED once the program is ending).
  int Make(const std::string& beside, const std::function<int(const char* path)>& make);
  // The same in the open folder `dirfd`, which `beside` names and which
  // stays open while the file is kept: `make` is given the whole listed
  // name, and the file is later removed relative to `dirfd`.
  int Make(int dirfd, const std::string& beside, const std::function<int(const char* path)>& make);

  const std::string& Path() const noexcept { return path_; }
  // The name within its folder.
  const char* Name() const noexcept;
  bool Made() const noexcept { return slot_ != nullptr; }
  // The file was moved to its real name: nothing left to remove.
  void Forget() noexcept;
  // Removes the file, if it was made, and forgets it.
  void Remove() noexcept;

 private:
  std::string path_;
  void* slot_ = nullptr;
  int dirfd_ = AT_FDCWD;
};

// Removes every helper file the process has listed and not yet moved or
// removed, after waiting a moment for any being made on another thread;
// from then on no new one can be made. Async-signal-safe: meant for a
// handler that then ends the program.
void RemoveTemporaryFiles() noexcept;

}  // namespace ombrix
