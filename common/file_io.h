#pragma once

#include <cstdint>
#include <functional>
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
bool RenameFile(const std::string& from, const std::string& to);
std::string ErrnoText(int err);
// What a file that is no regular file is, by its st_mode: "it is a
// directory", "it is a FIFO, not a regular file"...
const char* NotRegularText(unsigned mode);

// Makes the folder `path` and any folders above it that are missing, as
// mkdir -p does. Fails with Error(Format(kCannotCreateFile, shown), reason).
void MakeFolders(const std::string& path, const std::string& shown);

// The folder part of a path, with its '/' ("" for a bare name), and the name.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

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
  unsigned long long device = 0, inode = 0, size = 0;
  long long mtimeSec = 0;
  unsigned mtimeNsec = 0;
  bool immutable = false, appendOnly = false;
};

// Whether two looks at a file saw the very same file with the same text as
// far as the system tells: device, inode, size and modification time.
bool SameFileUnchanged(const FileFacts& a, const FileFacts& b);

// An open folder that names are taken relative to, so that a folder renamed
// or swapped for a link while the program works in it changes nothing.
class Folder {
 public:
  // Opens the folder `path` ("" is the current one), links followed.
  // Fails with Error(Format(kCannotOpenFile, shown), reason).
  static std::shared_ptr<Folder> Open(const std::string& path, const std::string& shown);
  // Opens `rest`, a path relative to the folder `root`, taking no symbolic
  // link below `root`; `root` itself is opened through links.
  static std::shared_ptr<Folder> OpenBeneath(const std::string& root, std::string_view rest, const std::string& shown);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  int Descriptor() const noexcept { return fd_; }
  // The folder's name as it was opened, ending in '/', or empty for the
  // current folder: what is put before a name in messages.
  const std::string& Prefix() const noexcept { return prefix_; }
  // Whether entries may be added, renamed and removed here: false (errno
  // EPERM) for an immutable or append-only folder.
  bool MayChangeEntries() const;
  // The group a file made here gets: the folder's when it is set-group-ID.
  unsigned NewFileGroup() const;
  // The facts of the entry `name`, no link followed; false when there is none.
  bool Facts(const std::string& name, FileFacts& facts) const;

 private:
  Folder(int fd, std::string prefix);
  int fd_;
  std::string prefix_;
  FileFacts own_;  // as it was opened
};

// A file opened for reading. Fails with "Cannot open file %s" for a name
// that holds no readable regular file; a FIFO or a device is refused at
// once, never waited on. Opened as a stream, any file but a directory is
// read as it comes (a FIFO waits for its writer), and "-" is standard input.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  struct AsStream {};
  InputFile(const std::string& path, AsStream);
  // Opens the file `name` in `folder`, following no link: a name that is a
  // link is refused as not a regular file. Messages name `shownName`.
  InputFile(const Folder& folder, const std::string& name, std::string shownName);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  LineReader::Source Source();  // reads through the open descriptor
  int Descriptor() const noexcept { return fd_; }
  unsigned Mode() const noexcept { return facts_.mode; }
  const FileFacts& Facts() const noexcept { return facts_; }
  std::string ReadAll();
  // Reads `size` bytes from `offset` on, independent of Source's position.
  void ReadAt(std::uint64_t offset, std::uint64_t size, const std::function<void(std::string_view)>& take);
  void Close() noexcept;
  // Refuses, as cat does, to copy a file onto its own end: the output, the
  // regular file `device` and `inode` name, would grow as fast as it is
  // read. A file already read to its end, or emptied by the shell's ">", is
  // no such danger. `whole`: the output would replace the input, however
  // much is read.
  void RefuseIfOutput(unsigned long long device, unsigned long long inode, bool whole = false) const;
  // Keeps the file open while it waits for its replacement, when few enough
  // are kept open that way (else closes it); whether it stays open.
  bool Hold() noexcept;

 private:
  void Opened(int fd, bool stream);

  std::string path_;
  int fd_ = -1;
  bool owned_ = true;  // standard input stays open
  bool held_ = false;
  FileFacts facts_;
};

// Whether this process may change the file at `path`; sets errno when not.
// A file without write permission is refused for root too, and an
// immutable or append-only one for everybody.
bool MayWrite(const std::string& path, const FileFacts& facts);

// Whether the new text of a file this process replaces can keep `facts`'
// owner and group; when not, what would change ("owner daemon:staff would
// become nobody:nogroup").
std::optional<std::string> OwnerChange(const FileFacts& facts);

// Holds the lock that conversions of this program take on a file while they
// replace it, and tells whether the name still holds the file that was
// read. Taken just before a file is backed up and replaced, released when
// it is gone.
class ReplaceLock {
 public:
  // Locks the file `name` in `folder` and checks that it is the file
  // `read` describes, unchanged; throws FileRefused "changed while
  // converting; left as it is" when it is not.
  // `open`: the file as it was read, still open, or -1; its owner closes it
  // once the lock is no longer needed, which releases it.
  ReplaceLock(const Folder& folder, const std::string& name, const FileFacts& read, const std::string& shownName,
              int open = -1);
  ~ReplaceLock();
  ReplaceLock(const ReplaceLock&) = delete;
  ReplaceLock& operator=(const ReplaceLock&) = delete;

 private:
  int fd_ = -1;
  bool owned_;
};

std::vector<std::string> ReadFileLines(const std::string& path, bool nulEndsText = false);

class FileSync;

// Writes a new text for a file and moves it over the file's name in one
// step, so the name holds either the old or the new text. The new text has
// no name until it is moved into place where the file system allows
// (O_TMPFILE), else a hidden helper name beside the file. A name that is a
// symbolic link is written through: the link stays, its target gets the
// new text. A name of an open descriptor (/dev/stdout, /dev/fd/N) is
// written through that descriptor, and a FIFO with a reader or a character
// device (/dev/null) through the file itself, as streams; any other file
// that is not a regular file is refused ("not a regular file") and never
// replaced. A file this process may not change (a read-only one) is
// refused before anything is made. The new text keeps the replaced file's
// permission bits, owner, group, ACLs and extended attributes. The new
// text is made when the first bytes leave the buffer; a writer dropped
// before its text is moved into place leaves nothing. Fails with "Cannot
// create file %s".
class AtomicFileWriter {
 public:
  // `mode`: permission bits of the new file; -1 keeps the bits of an
  // existing file at `path`, else the usual 0666 less the umask. An owner
  // that cannot be kept is given up.
  explicit AtomicFileWriter(const std::string& path, int mode = -1);
  // The same for the file `name` in `folder`, no link followed.
  AtomicFileWriter(std::shared_ptr<Folder> folder, std::string name, std::string shownName, int mode);
  // Replaces the file `replaced` was opened from, `name` in `folder`;
  // messages name `shownName`. An owner or group that cannot be kept is
  // refused (FileRefused) unless `allowOwnerChange`.
  AtomicFileWriter(const InputFile& replaced, std::shared_ptr<Folder> folder, std::string name, std::string shownName,
                   bool allowOwnerChange = false);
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
  // Writes out the whole new text, its bytes on disk: synced now, or,
  // given `sync`, when the caller runs sync.SyncAll().
  void Finish(FileSync* sync = nullptr);
  // Moves the finished text over the name. With `replace` false an existing
  // file stays, and the result is false.
  bool MoveIntoPlace(bool replace = true);
  // Finish, then MoveIntoPlace.
  bool Commit(bool replace = true);
  // Throws the new text away.
  void Discard() noexcept;

  const std::string& ShownName() const noexcept { return shownName_; }
  std::uint64_t Size() const noexcept { return written_ + buffer_.size(); }

 private:
  void Init(int mode, std::size_t capacity);
  void OpenTarget(const std::string& path);
  void Create();
  void KeepOwnerAndAttributes();
  void Spill(std::string_view bytes);
  void WriteOut(std::string_view bytes);
  void CloseOut();
  [[noreturn]] void Fail(int err) const;
  [[noreturn]] void FailInFolder(int err) const;
  [[noreturn]] void Refuse(const std::string& reason) const;

  std::string shownName_;
  std::shared_ptr<Folder> folder_;
  std::string name_;   // in folder_
  int sourceFd_ = -1;  // the replaced file, open, for its attributes
  FileFacts replaced_;
  bool replacing_ = false;
  bool stream_ = false;  // written through: a FIFO or a device
  bool unnamed_ = false;
  bool allowOwnerChange_ = true;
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
