#include "common/file_io.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "common/error.h"
#include "common/text.h"
#include "common/wide_text.h"

namespace ombrix {

namespace {
// strerror_r comes in two kinds: GNU's returns the text, POSIX's fills the buffer.
[[maybe_unused]] const char* ErrorTextOf(const char* text, const char*) { return text; }
[[maybe_unused]] const char* ErrorTextOf(int failed, const char* buffer) {
  return failed == 0 ? buffer : "Unknown error";
}
}  // namespace

// Worker threads report errors too: strerror's buffer is shared, strerror_r's
// is the caller's.
std::string ErrnoText(int err) {
  char buffer[256];
  return ErrorTextOf(strerror_r(err, buffer, sizeof buffer), buffer);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void MakeFolders(const std::string& path, const std::string& shown) {
  // Each step down from the top, so that a folder another process made
  // meanwhile is no failure.
  for (std::size_t end = 0; end != std::string::npos;) {
    const std::size_t start = path.find_first_not_of('/', end);
    if (start == std::string::npos) break;
    end = path.find('/', start);
    const std::string step = path.substr(0, end);
    if (::mkdir(step.c_str(), 0777) != 0 && errno != EEXIST) {
      const int err = errno;
      throw Error(Format(kCannotCreateFile, shown), ErrnoText(err));
    }
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw Error(Format(kCannotCreateFile, shown), path + ": " + ErrnoText(ENOTDIR));
}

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

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }  // npos + 1 == 0

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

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
  facts.inode = st.stx_ino;
  facts.size = st.stx_size;
  facts.mtimeSec = st.stx_mtime.tv_sec;
  facts.mtimeNsec = st.stx_mtime.tv_nsec;
  facts.immutable = (st.stx_attributes & STATX_ATTR_IMMUTABLE) != 0;
  facts.appendOnly = (st.stx_attributes & STATX_ATTR_APPEND) != 0;
  return true;
}

// Who this process is, asked each time (a few cheap calls per file): a
// program that drops its privileges after it starts changes identity.
uid_t Self() { return ::geteuid(); }
gid_t SelfGroup() { return ::getegid(); }

bool InMyGroups(gid_t gid) {
  if (gid == SelfGroup()) return true;
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  const int n = ::getgroups(static_cast<int>(groups.size()), groups.data());
  groups.resize(static_cast<std::size_t>(std::max(n, 0)));
  return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

std::string UserName(unsigned uid) {
  passwd entry{}, *found = nullptr;
  char buf[4096];
  if (::getpwuid_r(uid, &entry, buf, sizeof buf, &found) == 0 && found) return found->pw_name;
  return std::to_string(uid);
}
std::string GroupName(unsigned gid) {
  group entry{}, *found = nullptr;
  char buf[4096];
  if (::getgrgid_r(gid, &entry, buf, sizeof buf, &found) == 0 && found) return found->gr_name;
  return std::to_string(gid);
}

// New texts waiting unnamed, and the files they replace, keep a descriptor
// open each until they are moved into place. The limit on open descriptors is raised as far as the
// system lets a process, and half of it is left to them; beyond that new
// ones get helper names, so that a large run never runs out of descriptors.
int MaxUnnamed() {
  static const int most = [] {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 64;
    if (limit.rlim_cur < limit.rlim_max) {
      limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 65536);
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    return static_cast<int>(std::clamp<rlim_t>(limit.rlim_cur / 2, 16, 16384));
  }();
  return most;
}
std::atomic<int> gHeld{0};

// One more descriptor held across a wait, if the budget allows.
bool TakeHeld() {
  if (gHeld.fetch_add(1) < MaxUnnamed()) return true;
  gHeld.fetch_sub(1);
  return false;
}
void ReleaseHeld() { gHeld.fetch_sub(1); }

constexpr const char* kNotRegular = "not a regular file";
constexpr const char* kChanged = "changed while converting; left as it is";
}  // namespace

const char* NotRegularText(unsigned mode) {
  switch (mode & S_IFMT) {
    case S_IFDIR:
      return "it is a directory";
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

bool SameFileUnchanged(const FileFacts& a, const FileFacts& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && a.mtimeSec == b.mtimeSec &&
         a.mtimeNsec == b.mtimeNsec;
}

bool MayWrite(const std::string& path, const FileFacts& facts) {
  if (facts.immutable || facts.appendOnly) {
    errno = EPERM;
    return false;
  }
  const uid_t self = Self();
  // Root may write anything, but a file nobody may write is meant to stay.
  if (self == 0) {
    if (facts.mode & 0222) return true;
    errno = EACCES;
    return false;
  }
  if (facts.uid == self) {
    if (facts.mode & S_IWUSR) return true;
    errno = EACCES;
    return false;
  }
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::optional<std::string> OwnerChange(const FileFacts& facts) {
  if (Self() == 0) return std::nullopt;
  const bool keepsUser = facts.uid == Self(), keepsGroup = InMyGroups(facts.gid);
  if (keepsUser && keepsGroup) return std::nullopt;
  const unsigned uid = keepsUser ? facts.uid : Self(), gid = keepsGroup ? facts.gid : SelfGroup();
  return "owner " + UserName(facts.uid) + ':' + GroupName(facts.gid) + " would become " + UserName(uid) + ':' +
         GroupName(gid);
}

std::shared_ptr<Folder> Folder::Open(const std::string& path, const std::string& shown) {
  const int fd = ::open(path.empty() ? "." : path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    throw Error(Format(kCannotOpenFile, shown), ErrnoText(err));
  }
  std::string prefix = path;
  if (!prefix.empty() && !prefix.ends_with('/')) prefix += '/';
  return std::shared_ptr<Folder>(new Folder(fd, std::move(prefix)));
}

std::shared_ptr<Folder> Folder::OpenBeneath(const std::string& root, std::string_view rest, const std::string& shown) {
  std::shared_ptr<Folder> folder = Open(root, shown);
  std::string prefix = folder->prefix_;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string part(rest.substr(0, slash));
    rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
    if (part.empty() || part == ".") continue;
    // A link, or "..", would lead out of the tree.
    const int fd = part == ".." ? (errno = ELOOP, -1)
                                : ::openat(folder->fd_, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      const int err = errno;
      throw Error(Format(kCannotOpenFile, shown), err == ELOOP || err == ENOTDIR ? kNotRegular : ErrnoText(err));
    }
    prefix += part + '/';
    folder.reset(new Folder(fd, prefix));
  }
  return folder;
}

Folder::~Folder() { ::close(fd_); }

Folder::Folder(int fd, std::string prefix) : fd_(fd), prefix_(std::move(prefix)) {
  unsigned type = 0;
  // Read once: a run asks it of every file it converts here.
  if (!ReadFacts(fd_, "", AT_EMPTY_PATH, own_, type)) own_ = FileFacts{};
}

bool Folder::MayChangeEntries() const {
  if (own_.immutable || own_.appendOnly) {
    errno = EPERM;
    return false;
  }
  return true;
}

unsigned Folder::NewFileGroup() const { return (own_.mode & S_ISGID) ? own_.gid : SelfGroup(); }

bool Folder::Facts(const std::string& name, FileFacts& facts) const {
  unsigned type = 0;
  return ReadFacts(fd_, name.c_str(), AT_SYMLINK_NOFOLLOW, facts, type);
}

InputFile::InputFile(const std::string& path) : path_(path) {
  // Never blocks: a FIFO without a writer opens at once, to be refused.
  Opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK), false);
}

InputFile::InputFile(const std::string& path, AsStream) : path_(path) {
  if (path == "-") {
    fd_ = STDIN_FILENO;
    owned_ = false;
    return;
  }
  Opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC), true);
}

InputFile::InputFile(const Folder& folder, const std::string& name, std::string shownName)
    : path_(std::move(shownName)) {
  Opened(::openat(folder.Descriptor(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW), false);
}

void InputFile::Opened(int fd, bool stream) {
  fd_ = fd;
  unsigned type = 0;
  if (fd_ < 0 || !ReadFacts(fd_, "", AT_EMPTY_PATH, facts_, type)) {
    const int err = errno;
    Close();
    // A link where none is followed is not the file that was meant.
    if (err == ELOOP) throw Error(Format(kCannotOpenFile, path_), kNotRegular);
    // A socket cannot be opened (ENXIO): say what it is.
    struct stat st {};
    if (err == ENXIO && ::stat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
      throw Error(Format(kCannotOpenFile, path_), NotRegularText(S_IFSOCK));
    throw Error(Format(kCannotOpenFile, path_), ErrnoText(err));
  }
  if (type == S_IFDIR || (type != S_IFREG && !stream)) {
    Close();
    throw Error(Format(kCannotOpenFile, path_), NotRegularText(type));
  }
  // A stream ends only where a read gives nothing.
  if (stream) facts_.size = 0;
}

InputFile::~InputFile() { Close(); }

void InputFile::Close() noexcept {
  if (fd_ >= 0 && owned_) ::close(fd_);
  fd_ = -1;
  if (held_) ReleaseHeld();
  held_ = false;
}

bool InputFile::Hold() noexcept {
  if (fd_ >= 0 && !held_ && TakeHeld()) return held_ = true;
  if (!held_) Close();
  return held_;
}

void InputFile::RefuseIfOutput(unsigned long long device, unsigned long long inode, bool whole) const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != device || st.st_ino != inode) return;
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (whole || at < 0 || at < st.st_size) throw Error(Format(kCannotOpenFile, path_), "input file is output file");
}

void InputFile::ReadAt(std::uint64_t offset, std::uint64_t size, const std::function<void(std::string_view)>& take) {
  std::string buf(static_cast<std::size_t>(std::min<std::uint64_t>(size, 256 * 1024)), '\0');
  while (size > 0) {
    const ssize_t n = ::pread(fd_, buf.data(), static_cast<std::size_t>(std::min<std::uint64_t>(size, buf.size())),
                              static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw Error(Format(kCannotOpenFile, path_), n < 0 ? ErrnoText(errno) : kChanged);
    take(std::string_view(buf.data(), static_cast<std::size_t>(n)));
    offset += static_cast<std::uint64_t>(n);
    size -= static_cast<std::uint64_t>(n);
  }
}

ReplaceLock::ReplaceLock(const Folder& folder, const std::string& name, const FileFacts& read,
                         const std::string& shownName, int open)
    : owned_(open < 0) {
  const auto refuse = [&] {
    if (fd_ >= 0 && owned_) ::close(fd_);
    fd_ = -1;
    throw FileRefused(Format(kCannotCreateFile, shownName), kChanged);
  };
  fd_ = owned_ ? ::openat(folder.Descriptor(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW) : open;
  if (fd_ < 0) refuse();
  // Another conversion of the same file waits here until it is done; then
  // the name holds its new file, not the one read.
  while (::flock(fd_, LOCK_EX) != 0)
    if (errno != EINTR) break;
  // The name must lead to the file read, as it was read. An open file that
  // was read is that file: the name alone tells the rest.
  FileFacts now, named;
  unsigned type = 0, namedType = 0;
  if (owned_ && (!ReadFacts(fd_, "", AT_EMPTY_PATH, now, type) || !SameFileUnchanged(now, read))) refuse();
  if (!ReadFacts(folder.Descriptor(), name.c_str(), AT_SYMLINK_NOFOLLOW, named, namedType) ||
      !SameFileUnchanged(named, read) || namedType != S_IFREG)
    refuse();
  if (named.immutable || named.appendOnly) {
    if (owned_) ::close(fd_);
    fd_ = -1;
    throw Error(Format(kCannotCreateFile, shownName), ErrnoText(EPERM));
  }
}

ReplaceLock::~ReplaceLock() {
  // A borrowed descriptor is closed by its owner right after, which ends
  // the lock.
  if (fd_ >= 0 && owned_) ::close(fd_);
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

bool NoTmpFile(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOENT; }

// Copies the extended attributes (ACLs among them) of `from` to `to`; 0 or
// the errno of one that could not be set. Attributes the system manages
// itself (security labels, trusted ones only root may set) are left to it.
int CopyAttributes(int from, int to) {
  std::vector<char> names(1024);
  ssize_t n;
  while ((n = ::flistxattr(from, names.data(), names.size())) < 0 && errno == ERANGE) names.resize(names.size() * 4);
  if (n < 0) return errno == ENOTSUP ? 0 : errno;
  std::vector<char> value(4096);
  for (const char* name = names.data(); name < names.data() + n; name += std::strlen(name) + 1) {
    const bool ours = std::strncmp(name, "user.", 5) == 0 || std::strncmp(name, "system.", 7) == 0;
    ssize_t size;
    while ((size = ::fgetxattr(from, name, value.data(), value.size())) < 0 && errno == ERANGE)
      value.resize(value.size() * 4);
    if (size < 0) {
      if (errno == ENODATA) continue;  // removed meanwhile
      return errno;
    }
    if (::fsetxattr(to, name, value.data(), static_cast<std::size_t>(size), 0) != 0 && ours) return errno;
  }
  return 0;
}
}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path, int mode) : shownName_(path) {
  OpenTarget(path);
  Init(mode, kWriteBuffer);
}

namespace {
// The descriptor a name of an open descriptor stands for (/dev/stdout,
// /dev/fd/N, /proc/self/fd/N), or -1.
int NamedDescriptor(const std::string& path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(folder) || path.size() == folder.size()) continue;
    const std::string_view digits = std::string_view(path).substr(folder.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) return -1;
    return std::stoi(std::string(digits));
  }
  return -1;
}
}  // namespace

void AtomicFileWriter::OpenTarget(const std::string& given) {
  // Written through the descriptor itself, as `-` is: its offset and its
  // appending stay the caller's, and the file behind it is never replaced.
  if (const int named = NamedDescriptor(given); named >= 0) {
    fd_ = ::fcntl(named, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) Fail(errno);
    stream_ = true;
    return;
  }
  struct stat st {};
  // Looked at through the name as given: "/dev/stdout" leads to a pipe whose
  // name is no path.
  if (::stat(given.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    const std::string& path = given;
    // A stream is written through, and only when something reads it: a
    // FIFO without a reader would wait forever.
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
      fd_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
      if (fd_ < 0) {
        if (errno == ENXIO) Refuse(kNotRegular);
        Fail(errno);
      }
      ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
      stream_ = true;
      return;
    }
    Refuse(S_ISDIR(st.st_mode) ? NotRegularText(S_IFDIR) : kNotRegular);
  }
  const std::string path = ResolveLinks(given);
  try {
    folder_ = Folder::Open(FolderOf(path), shownName_);
  } catch (const Error& e) {
    throw Error(Format(kCannotCreateFile, shownName_), e.detail());
  }
  name_ = NameOf(path);
  unsigned type = 0;
  if (ReadFacts(folder_->Descriptor(), name_.c_str(), AT_SYMLINK_NOFOLLOW, replaced_, type)) {
    if (type != S_IFREG) Refuse(kNotRegular);  // swapped since the look above
    replacing_ = true;
    if (!MayWrite(path, replaced_)) Fail(errno);
  }
  if (!folder_->MayChangeEntries()) Fail(errno);
}

AtomicFileWriter::AtomicFileWriter(std::shared_ptr<Folder> folder, std::string name, std::string shownName, int mode)
    : shownName_(std::move(shownName)), folder_(std::move(folder)), name_(std::move(name)) {
  unsigned type = 0;
  if (ReadFacts(folder_->Descriptor(), name_.c_str(), AT_SYMLINK_NOFOLLOW, replaced_, type)) {
    if (type != S_IFREG) Refuse(kNotRegular);
    replacing_ = true;
  }
  Init(mode, kWriteBuffer);
}

AtomicFileWriter::AtomicFileWriter(const InputFile& replaced, std::shared_ptr<Folder> folder, std::string name,
                                   std::string shownName, bool allowOwnerChange)
    : shownName_(std::move(shownName)),
      folder_(std::move(folder)),
      name_(std::move(name)),
      sourceFd_(replaced.Descriptor()),
      replaced_(replaced.Facts()),
      replacing_(true),
      allowOwnerChange_(allowOwnerChange) {
  if (!allowOwnerChange_)
    if (const auto change = OwnerChange(replaced_)) Refuse(*change);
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

// Told apart from a failing write: the folder, not the file, refused.
void AtomicFileWriter::FailInFolder(int err) const {
  throw Error(Format(kCannotCreateFile, shownName_), "cannot create a file in its directory: " + ErrnoText(err));
}

void AtomicFileWriter::Refuse(const std::string& reason) const {
  throw FileRefused(Format(kCannotCreateFile, shownName_), reason);
}

void AtomicFileWriter::Create() {
  const int dirfd = folder_->Descriptor();
  // Unnamed until it is complete: whatever ends the program, nothing is left.
  if (TakeHeld()) {
    fd_ = ::openat(dirfd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode_ & 0777);
    if (fd_ >= 0) {
      unnamed_ = true;
    } else {
      const int err = errno;
      ReleaseHeld();
      if (!NoTmpFile(err)) FailInFolder(err);
    }
  }
  if (fd_ < 0) {
    // A hidden name in the target's own folder, so the final rename never
    // crosses file systems.
    int fd = -1;
    const int err = temp_.Make(dirfd, folder_->Prefix() + name_, [&](const char* path) {
      const char* slash = std::strrchr(path, '/');
      fd = ::openat(dirfd, slash ? slash + 1 : path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_ & 0777);
      return fd < 0 ? errno : 0;
    });
    if (err != 0) FailInFolder(err);
    fd_ = fd;
  }
  if (replacing_) KeepOwnerAndAttributes();
  // Bits the umask took away, and the set-id bits, which creating drops.
  else if (((mode_ & 0777) & ~Umask()) != mode_)
    ::fchmod(fd_, mode_);
}

void AtomicFileWriter::KeepOwnerAndAttributes() {
  // A file replaced by someone allowed to (root converting a user's pages)
  // stays its owner's; where that is not allowed, only a caller that accepts
  // it gets a file of another owner.
  const unsigned madeGroup = folder_->NewFileGroup();
  if ((replaced_.uid != Self() || replaced_.gid != madeGroup) && ::fchown(fd_, replaced_.uid, replaced_.gid) != 0) {
    if (!allowOwnerChange_)
      Refuse(OwnerChange(replaced_).value_or("owner " + UserName(replaced_.uid) + ':' + GroupName(replaced_.gid) +
                                             " cannot be kept"));
    // What can be kept is kept: the group, where this process is a member;
    // else the file stays in the group it was made in.
    if (madeGroup != replaced_.gid && ::fchown(fd_, static_cast<uid_t>(-1), replaced_.gid) != 0) {
      // Not a member of the old group either: the file keeps the new one.
    }
  }
  // After the owner, which clears the set-id bits; before the ACL, whose
  // mask the group bits are.
  // Bits the umask took away, and the set-id bits, which creating drops.
  if (((mode_ & 0777) & ~Umask()) != mode_) ::fchmod(fd_, mode_);
  int source = sourceFd_;
  if (source < 0)
    source = ::openat(folder_->Descriptor(), name_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (source < 0) return;  // a file this process may write but not read keeps no attributes
  const int err = CopyAttributes(source, fd_);
  if (source != sourceFd_) ::close(source);
  if (err != 0) Fail(err);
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

void AtomicFileWriter::CloseOut() {
  const int fd = fd_;
  fd_ = -1;
  if (unnamed_) {
    unnamed_ = false;
    ReleaseHeld();
  }
  if (::close(fd) != 0) Fail(errno);
}

void AtomicFileWriter::Finish(FileSync* sync) {
  if (fd_ < 0) Create();
  WriteOut(buffer_);
  std::string().swap(buffer_);
  if (stream_) return CloseOut();
  if (sync) {
    if (const int err = sync->Add(fd_, replaced_.device)) Fail(err);
  } else if (::fsync(fd_) != 0) {
    Fail(errno);
  }
  // An unnamed text stays open until it gets its name.
  if (!unnamed_) CloseOut();
}

bool AtomicFileWriter::MoveIntoPlace(bool replace) {
  if (stream_) return true;
  const int dirfd = folder_->Descriptor();
  if (unnamed_) {
    // Named beside the file at the last moment, to be renamed over it in one
    // step: a link cannot replace a name.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    const int err = temp_.Make(dirfd, folder_->Prefix() + name_, [&](const char* path) {
      const char* slash = std::strrchr(path, '/');
      const char* name = slash ? slash + 1 : path;
      // By the descriptor itself where the process may (it needs a
      // privilege), else through /proc.
      static std::atomic<bool> byDescriptor{true};
      if (byDescriptor.load(std::memory_order_relaxed)) {
        if (::linkat(fd_, "", dirfd, name, AT_EMPTY_PATH) == 0) return 0;
        if (errno != ENOENT && errno != EPERM) return errno;
        byDescriptor.store(false, std::memory_order_relaxed);
      }
      if (::linkat(AT_FDCWD, self.c_str(), dirfd, name, AT_SYMLINK_FOLLOW) == 0) return 0;
      return errno;
    });
    if (err != 0) Fail(err);
    CloseOut();
  }
  const int rc = replace ? ::renameat(dirfd, temp_.Name(), dirfd, name_.c_str())
                         : ::renameat2(dirfd, temp_.Name(), dirfd, name_.c_str(), RENAME_NOREPLACE);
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
  if (unnamed_) ReleaseHeld();
  unnamed_ = false;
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
