#include "common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/error.h"
#include "common/file_names.h"
#include "common/text.h"

namespace ombrix {

std::string ErrnoText(int err) { return std::strerror(err); }

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

InputFile::InputFile(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    const int err = errno;
    throw Error(Format(kCannotOpenFile, path), ErrnoText(err));
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool dir = S_ISDIR(st.st_mode);
    ::close(fd_);
    fd_ = -1;
    throw Error(Format(kCannotOpenFile, path), dir ? "it is a folder" : "not a regular file");
  }
  mode_ = st.st_mode & 07777;
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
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

BufferedWriter::BufferedWriter(int fd, std::string failText) : fd_(fd), failText_(std::move(failText)) {
  buffer_.reserve(kSize);
}

void BufferedWriter::Fail(int err) const { throw Error(failText_, ErrnoText(err)); }

void BufferedWriter::Flush() {
  std::string_view left = buffer_;
  while (!left.empty()) {
    const ssize_t n = ::write(fd_, left.data(), left.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    left.remove_prefix(static_cast<std::size_t>(n));
  }
  buffer_.clear();
}

void BufferedWriter::Write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kSize) Flush();
  // A piece larger than the buffer goes through it in buffer-sized parts.
  while (bytes.size() > kSize) {
    buffer_.assign(bytes.substr(0, kSize));
    Flush();
    bytes.remove_prefix(kSize);
  }
  buffer_.append(bytes);
}

LineReader::Source InputFile::Source() { return DescriptorSource(fd_, Format(kCannotOpenFile, path_)); }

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
  LineReader reader(in.Source(), nulEndsText);
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  return lines;
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, int mode) : path_(path) {
  // A hidden name in the target's own folder, so the final rename never
  // crosses file systems.
  temp_ = ExtractFilePath(path) + ".ombrix-" + ExtractFileName(path) + ".XXXXXX";
  if (temp_.size() > 4096) throw Error(Format(kCannotCreateFile, path), "name too long");
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) {
    const int err = errno;
    temp_.clear();
    throw Error(Format(kCannotCreateFile, path), ErrnoText(err));
  }
  struct stat st {};
  const bool replacing = ::stat(path.c_str(), &st) == 0;
  if (mode < 0) {
    if (replacing) {
      mode = static_cast<int>(st.st_mode & 07777);
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = static_cast<int>(0666 & ~mask);
    }
  }
  // A file replaced by someone allowed to (root converting a user's pages)
  // stays its owner's; where that is not allowed the new file is ours.
  if (replacing) {
    const int owned = ::fchown(fd_, st.st_uid, st.st_gid);
    (void)owned;
  }
  ::fchmod(fd_, static_cast<mode_t>(mode));
  out_.emplace(fd_, Format(kCannotCreateFile, path));
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFileWriter::Commit() {
  out_->Flush();
  if (::fsync(fd_) != 0) out_->Fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) out_->Fail(errno);
  if (::rename(temp_.c_str(), path_.c_str()) != 0) out_->Fail(errno);
  committed_ = true;
}

void WriteFileLines(const std::string& path, const std::vector<std::string>& lines) {
  AtomicFileWriter out(path);
  for (const auto& line : lines) out.WriteLine(line, "\r\n");
  out.Commit();
}

}  // namespace ombrix
