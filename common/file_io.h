#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/byte_scan.h"
#include "common/document_lines.h"
#include "common/temp_files.h"

namespace ombrix {

// The file system seam of the core: every file the program reads or writes
// goes through here, so failures carry the user-facing texts.

bool FileExists(const std::string& path);  // a regular file (or a link to one)
bool RemoveFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
std::string ErrnoText(int err);

// The file a name stands for: the name itself, or the end of the chain of
// symbolic links it starts (a relative link read from its own folder). A
// chain that does not end in 40 steps gives the name it stopped at.
std::string ResolveLinks(const std::string& path);

// Reads through an open descriptor; a failed read throws Error(failText)
// with the system's reason.
LineReader::Source DescriptorSource(int fd, std::string failText);

// Writes to an open descriptor through a large buffer. A failed write (a
// full disk, a closed pipe) throws Error(failText), never loses output
// silently.
class BufferedWriter {
 public:
  BufferedWriter(int fd, std::string failText);
  void Write(std::string_view bytes) {
    if (bytes.size() <= kSize - size_) {
      CopyBytes(buffer_.get() + size_, bytes.data(), bytes.size());
      size_ += bytes.size();
    } else {
      Spill(bytes);
    }
  }
  void Flush();
  [[noreturn]] void Fail(int err) const;

 private:
  void Spill(std::string_view bytes);

  static constexpr std::size_t kSize = 256 * 1024;
  int fd_;
  std::string failText_;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
};

// What is known of a file once it is open.
struct FileFacts {
  unsigned mode = 0;  // permission bits
  unsigned uid = 0, gid = 0;
  unsigned long long device = 0, size = 0;
  bool immutable = false;
};

// A regular file opened for reading. Fails with "Cannot open file %s" for a
// name that holds no readable regular file; a FIFO or a device is refused
// at once, never waited on.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  // Opens the file through symbolic links and leaves in `opened` the name
  // of the file itself: `path`, or the end of its chain of links.
  InputFile(const std::string& path, std::string& opened);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  LineReader::Source Source();  // reads through the open descriptor
  int Descriptor() const noexcept { return fd_; }
  unsigned Mode() const noexcept { return facts_.mode; }
  const FileFacts& Facts() const noexcept { return facts_; }
  std::string ReadAll();
  void Close() noexcept;

 private:
  // 0, or ELOOP for a link when links are not followed; else throws.
  int Open(const std::string& path, bool followLinks);

  std::string path_;
  int fd_ = -1;
  FileFacts facts_;
};

// Whether this process may change the file at `path`; sets errno when not.
bool MayWrite(const std::string& path, const FileFacts& facts);

std::vector<std::string> ReadFileLines(const std::string& path, bool nulEndsText = false);

class FileSync;

// Writes a new text for a file beside it and moves it over the file's name
// in one step, so the name holds either the old or the new text. A name
// that is a symbolic link is written through: the link stays, its target
// gets the new text. A file this process may not change (a read-only one)
// is refused before anything is made. The helper file is made when the
// first bytes leave the buffer; a writer dropped before its text is moved
// into place removes it. Fails with "Cannot create file %s".
class AtomicFileWriter {
 public:
  // `mode`: permission bits of the new file; -1 keeps the bits of an
  // existing file at `path`, else the usual 0666 less the umask.
  explicit AtomicFileWriter(const std::string& path, int mode = -1);
  // Replaces the file `replaced` was opened from, at `path`, keeping its
  // permission bits and owner; messages name `shownName`.
  AtomicFileWriter(const InputFile& replaced, std::string path, std::string shownName);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void Write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > capacity_)
      Spill(bytes);
    else
      buffer_.append(bytes);
  }
  void WriteLine(std::string_view line, std::string_view lineBreak) {
    Write(line);
    Write(lineBreak);
  }
  // Writes out the whole new text and closes it, its bytes on disk: synced
  // now, or, given `sync`, when the caller runs sync.SyncAll().
  void Finish(FileSync* sync = nullptr);
  // Moves the finished text over the name. With `replace` false an existing
  // file stays, and the result is false.
  bool MoveIntoPlace(bool replace = true);
  // Finish, then MoveIntoPlace.
  bool Commit(bool replace = true);
  // Throws the new text away.
  void Discard() noexcept;

  const std::string& Path() const noexcept { return path_; }  // the file written, links resolved
  std::uint64_t Size() const noexcept { return written_ + buffer_.size(); }

 private:
  void Init(int mode, std::size_t capacity);
  void Create();
  void Spill(std::string_view bytes);
  void WriteOut(std::string_view bytes);
  [[noreturn]] void Fail(int err) const;

  std::string shownName_, path_;
  FileFacts replaced_;
  bool replacing_ = false;
  unsigned mode_ = 0;
  TemporaryFile temp_;
  int fd_ = -1;
  std::string buffer_;
  std::size_t capacity_ = 0;
  std::uint64_t written_ = 0;
};

// Puts the bytes of many new files on disk at once: one fsync when only one
// file was added, else one syncfs per file system, rather than a blocking
// fsync per file in turn.
class FileSync {
 public:
  FileSync() = default;
  ~FileSync();
  FileSync(const FileSync&) = delete;
  FileSync& operator=(const FileSync&) = delete;

  // A file whose bytes are to go to disk, by its open descriptor, which the
  // caller may close afterwards.
  // Returns 0, or an errno.
  int Add(int fd, unsigned long long device);
  // Takes over the files of another sync.
  void Absorb(FileSync&& other);
  // 0, or the errno of the first failure. Starts afresh afterwards.
  int SyncAll();
  std::size_t Files() const noexcept { return files_; }

 private:
  std::vector<std::pair<unsigned long long, int>> devices_;  // one descriptor per file system
  std::size_t files_ = 0;
};

// Writes the lines, each followed by CR LF. Fails with "Cannot create file %s".
void WriteFileLines(const std::string& path, const LineSource& next);
void WriteFileLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace ombrix
