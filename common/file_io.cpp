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

LineReader::Source InputFile::Source() {
  return [this](char* buf, std::size_t cap) -> std::size_t {
    for (;;) {
      const ssize_t n = ::read(fd_, buf, cap);
      if (n >= 0) return static_cast<std::size_t>(n);
      const int err = errno;
      if (err != EINTR) throw Error(Format(kCannotOpenFile, path_), ErrnoText(err));
    }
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
  buffer_.reserve(256 * 1024);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFileWriter::Fail(int err) { throw Error(Format(kCannotCreateFile, path_), ErrnoText(err)); }

void AtomicFileWriter::Flush() {
  const char* p = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void AtomicFileWriter::Write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > 256 * 1024) {
    Flush();
    if (bytes.size() > 256 * 1024) {
      buffer_.assign(bytes);
      Flush();
      return;
    }
  }
  buffer_.append(bytes);
}

void AtomicFileWriter::WriteLine(std::string_view line, std::string_view lineBreak) {
  Write(line);
  Write(lineBreak);
}

void AtomicFileWriter::Commit() {
  Flush();
  if (::fsync(fd_) != 0) Fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
  if (::rename(temp_.c_str(), path_.c_str()) != 0) Fail(errno);
  committed_ = true;
}

void WriteFileLines(const std::string& path, const std::vector<std::string>& lines) {
  AtomicFileWriter out(path);
  for (const auto& line : lines) out.WriteLine(line, "\r\n");
  out.Commit();
}

}  // namespace ombrix
