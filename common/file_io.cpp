#include "common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "common/error.h"
#include "common/text.h"
#include "common/wide_text.h"

namespace ombrix {

std::string ErrnoText(int err) { return std::strerror(err); }

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  char target[PATH_MAX];
  for (int step = 0; step < 40; ++step) {
    const ssize_t n = ::readlink(current.c_str(), target, sizeof target);
    if (n <= 0) break;
    if (target[0] == '/') {
      current.assign(target, static_cast<std::size_t>(n));
    } else {
      current.erase(current.rfind('/') + 1);  // npos + 1 == 0: a name in the current folder
      current.append(target, static_cast<std::size_t>(n));
    }
  }
  return current;
}

namespace {
// The process's umask, read without changing it where the system tells it.
unsigned Umask() {
  static const unsigned mask = [] {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("Umask:", 0) == 0) return static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8));
    const mode_t m = ::umask(0);
    ::umask(m);
    return static_cast<unsigned>(m);
  }();
  return mask;
}

// Facts of an open or named file; false with errno set when they cannot be had.
bool ReadFacts(int dirfd, const char* path, int flags, FileFacts& facts, unsigned& type) {
  struct statx st {};
  if (::statx(dirfd, path, flags, STATX_BASIC_STATS, &st) != 0) return false;
  type = st.stx_mode & S_IFMT;
  facts.mode = st.stx_mode & 07777;
  facts.uid = st.stx_uid;
  facts.gid = st.stx_gid;
  facts.device = (static_cast<unsigned long long>(st.stx_dev_major) << 32) | st.stx_dev_minor;
  facts.size = st.stx_size;
  facts.immutable = (st.stx_attributes & STATX_ATTR_IMMUTABLE) != 0;
  return true;
}

// Who this process is, asked once: it does not change identity.
uid_t Self() {
  static const uid_t self = ::geteuid();
  return self;
}
gid_t SelfGroup() {
  static const gid_t group = ::getegid();
  return group;
}

const char* NotRegularText(unsigned type) {
  switch (type) {
    case S_IFDIR:
      return "it is a folder";
    case S_IFIFO:
      return "it is a FIFO, not a regular file";
    case S_IFCHR:
    case S_IFBLK:
      return "it is a device, not a regular file";
    case S_IFSOCK:
      return "it is a socket, not a regular file";
    default:
      return "not a regular file";
  }
}
}  // namespace

bool MayWrite(const std::string& path, const FileFacts& facts) {
  if (facts.immutable) {
    errno = EPERM;
    return false;
  }
  const uid_t self = Self();
  if (self == 0) return true;
  if (facts.uid == self) {
    if (facts.mode & S_IWUSR) return true;
    errno = EACCES;
    return false;
  }
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

InputFile::InputFile(const std::string& path) : path_(path) { Open(path, true); }

InputFile::InputFile(const std::string& path, std::string& opened) : path_(path) {
  opened = path;
  if (Open(path, false) == ELOOP) {
    opened = ResolveLinks(path);
    Open(opened, true);
  }
}

int InputFile::Open(const std::string& path, bool followLinks) {
  // Never blocks: a FIFO without a writer opens at once, to be refused.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
  fd_ = ::open(path.c_str(), flags);
  unsigned type = 0;
  if (fd_ < 0 || !ReadFacts(fd_, "", AT_EMPTY_PATH, facts_, type)) {
    const int err = errno;
    Close();
    // A link met where links are not followed: the caller resolves it.
    if (err == ELOOP && !followLinks) return err;
    // A socket cannot be opened (ENXIO): say what it is.
    struct stat st {};
    if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
      throw Error(Format(kCannotOpenFile, path_), NotRegularText(S_IFSOCK));
    throw Error(Format(kCannotOpenFile, path_), ErrnoText(err));
  }
  if (type != S_IFREG) {
    Close();
    throw Error(Format(kCannotOpenFile, path_), NotRegularText(type));
  }
  return 0;
}

InputFile::~InputFile() { Close(); }

void InputFile::Close() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

LineReader::Source DescriptorSource(int fd, std::string failText) {
  return [fd, failText = std::move(failText)](char* buf, std::size_t cap) -> std::size_t {
    for (;;) {
      const ssize_t n = ::read(fd, buf, cap);
      if (n >= 0) return static_cast<std::size_t>(n);
      const int err = errno;
      if (err != EINTR) throw Error(failText, ErrnoText(err));
    }
  };
}

LineReader::Source InputFile::Source() {
  // A short read that reaches the size the file had when opened is its end:
  // no second read is needed to find that out. Files that tell no size
  // (those of /proc) are read until a read gives nothing.
  auto read = DescriptorSource(fd_, Format(kCannotOpenFile, path_));
  return [read = std::move(read), size = facts_.size, done = std::uint64_t{0}, ended = false](
             char* buf, std::size_t cap) mutable -> std::size_t {
    if (ended) return 0;
    const std::size_t n = read(buf, cap);
    done += n;
    ended = n == 0 || (size > 0 && n < cap && done >= size);
    return n;
  };
}

std::string InputFile::ReadAll() {
  std::string text;
  auto read = Source();
  char buf[64 * 1024];
  while (std::size_t n = read(buf, sizeof buf)) text.append(buf, n);
  return text;
}

std::vector<std::string> ReadFileLines(const std::string& path, bool nulEndsText) {
  InputFile in(path);
  std::vector<std::string> lines;
  LineReader reader(RefuseWideText(in.Source(), path), nulEndsText);
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  return lines;
}

BufferedWriter::BufferedWriter(int fd, std::string failText)
    : fd_(fd), failText_(std::move(failText)), buffer_(new char[kSize]) {}

void BufferedWriter::Fail(int err) const { throw Error(failText_, ErrnoText(err)); }

namespace {
// Writes all of `bytes`; 0, or the errno of the failure.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}
}  // namespace

void BufferedWriter::Flush() {
  if (const int err = WriteAll(fd_, std::string_view(buffer_.get(), size_))) Fail(err);
  size_ = 0;
}

void BufferedWriter::Spill(std::string_view bytes) {
  Flush();
  // A piece larger than the buffer goes through it in buffer-sized parts.
  while (bytes.size() > kSize) {
    std::memcpy(buffer_.get(), bytes.data(), kSize);
    size_ = kSize;
    Flush();
    bytes.remove_prefix(kSize);
  }
  std::memcpy(buffer_.get(), bytes.data(), bytes.size());
  size_ = bytes.size();
}

namespace {
constexpr std::size_t kWriteBuffer = 256 * 1024;
}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path, int mode) : shownName_(path), path_(ResolveLinks(path)) {
  unsigned type = 0;
  if (ReadFacts(AT_FDCWD, path_.c_str(), 0, replaced_, type)) {
    replacing_ = true;
    if (!MayWrite(path_, replaced_)) Fail(errno);
  }
  Init(mode, kWriteBuffer);
}

AtomicFileWriter::AtomicFileWriter(const InputFile& replaced, std::string path, std::string shownName)
    : shownName_(std::move(shownName)), path_(std::move(path)), replaced_(replaced.Facts()), replacing_(true) {
  // Room for the whole of a small file's new text, so it leaves in one write.
  const std::size_t expected = static_cast<std::size_t>(std::min<unsigned long long>(replaced_.size, kWriteBuffer));
  Init(-1, std::clamp<std::size_t>(expected + expected / 4, 512, kWriteBuffer));
}

void AtomicFileWriter::Init(int mode, std::size_t capacity) {
  if (mode >= 0)
    mode_ = static_cast<unsigned>(mode);
  else
    mode_ = replacing_ ? replaced_.mode : 0666 & ~Umask();
  capacity_ = capacity;
  buffer_.reserve(capacity_);
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Fail(int err) const { throw Error(Format(kCannotCreateFile, shownName_), ErrnoText(err)); }

void AtomicFileWriter::Create() {
  // A hidden name in the target's own folder, so the final rename never
  // crosses file systems.
  int fd = -1;
  const int err = temp_.Make(path_, [&](const char* name) {
    fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_ & 0777);
    return fd < 0 ? errno : 0;
  });
  // Told apart from a failing write: the folder, not the file, refused.
  if (err != 0)
    throw Error(Format(kCannotCreateFile, shownName_), "cannot create a file in its folder: " + ErrnoText(err));
  fd_ = fd;
  // A file replaced by someone allowed to (root converting a user's pages)
  // stays its owner's; where that is not allowed the new file is ours.
  if (replacing_ && (replaced_.uid != Self() || replaced_.gid != SelfGroup())) {
    const int owned = ::fchown(fd_, replaced_.uid, replaced_.gid);
    (void)owned;
  }
  // Bits the umask took away, and the set-id bits, which creating drops.
  if (((mode_ & 0777) & ~Umask()) != mode_) ::fchmod(fd_, mode_);
}

void AtomicFileWriter::WriteOut(std::string_view bytes) {
  if (const int err = WriteAll(fd_, bytes)) Fail(err);
  written_ += bytes.size();
}

void AtomicFileWriter::Spill(std::string_view bytes) {
  if (fd_ < 0) Create();
  WriteOut(buffer_);
  buffer_.clear();
  if (bytes.size() >= capacity_)
    WriteOut(bytes);
  else
    buffer_.append(bytes);
}

void AtomicFileWriter::Finish(FileSync* sync) {
  if (fd_ < 0) Create();
  WriteOut(buffer_);
  std::string().swap(buffer_);
  if (sync) {
    if (const int err = sync->Add(fd_, replaced_.device)) Fail(err);
  } else if (::fsync(fd_) != 0) {
    Fail(errno);
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
}

bool AtomicFileWriter::MoveIntoPlace(bool replace) {
  const int rc = replace ? ::rename(temp_.Path().c_str(), path_.c_str())
                         : ::renameat2(AT_FDCWD, temp_.Path().c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE);
  if (rc != 0) {
    if (!replace && errno == EEXIST) return false;
    Fail(errno);
  }
  temp_.Forget();
  return true;
}

bool AtomicFileWriter::Commit(bool replace) {
  Finish();
  return MoveIntoPlace(replace);
}

void AtomicFileWriter::Discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  temp_.Remove();
  buffer_.clear();
}

FileSync::~FileSync() {
  for (const auto& device : devices_) ::close(device.second);
}

int FileSync::Add(int fd, unsigned long long device) {
  ++files_;
  for (const auto& known : devices_)
    if (known.first == device) return 0;
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return errno;
  devices_.emplace_back(device, copy);
  return 0;
}

void FileSync::Absorb(FileSync&& other) {
  for (const auto& [device, fd] : other.devices_) {
    // A copy for the lambda: clang before 16 cannot capture a structured binding.
    const auto key = device;
    const bool known = std::any_of(devices_.begin(), devices_.end(), [&](const auto& d) { return d.first == key; });
    if (known)
      ::close(fd);
    else
      devices_.emplace_back(device, fd);
  }
  files_ += other.files_;
  other.devices_.clear();
  other.files_ = 0;
}

int FileSync::SyncAll() {
  int result = 0;
  for (const auto& [device, fd] : devices_) {
    const int rc = files_ == 1 ? ::fsync(fd) : ::syncfs(fd);
    if (rc != 0 && result == 0) result = errno;
    ::close(fd);
  }
  devices_.clear();
  files_ = 0;
  return result;
}

void WriteFileLines(const std::string& path, const LineSource& next) {
  AtomicFileWriter out(path);
  for (std::string_view line; next(line);) out.WriteLine(line, "\r\n");
  out.Commit();
}

void WriteFileLines(const std::string& path, const std::vector<std::string>& lines) {
  WriteFileLines(path, LinesOf(lines));
}

}  // namespace ombrix
