#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/document_lines.h"

namespace ombrix {

// The file system seam of the core: every file the program reads or writes
// goes through here, so failures carry the user-facing texts.

bool FileExists(const std::string& path);  // a regular file (or a link to one)
bool RemoveFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
std::string ErrnoText(int err);

// Reads through an open descriptor; a failed read throws Error(failText)
// with the system's reason.
LineReader::Source DescriptorSource(int fd, std::string failText);

// Writes to an open descriptor through a large buffer. A failed write (a
// full disk, a closed pipe) throws Error(failText), never loses output
// silently.
class BufferedWriter {
 public:
  BufferedWriter(int fd, std::string failText);
  void Write(std::string_view bytes);
  void Flush();
  [[noreturn]] void Fail(int err) const;

 private:
  static constexpr std::size_t kSize = 256 * 1024;
  int fd_;
  std::string failText_, buffer_;
};

// A file opened for reading lines. Fails with "Cannot open file %s".
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  LineReader::Source Source();  // reads through the open descriptor
  int Descriptor() const noexcept { return fd_; }
  unsigned Mode() const noexcept { return mode_; }
  std::string ReadAll();

 private:
  std::string path_;
  int fd_ = -1;
  unsigned mode_ = 0;
};

std::vector<std::string> ReadFileLines(const std::string& path, bool nulEndsText = false);

// Writes a new text for `path` beside it and moves it over the name in one
// step on Commit, so the name holds either the old or the new text. A writer
// dropped before Commit removes its temporary file.
class AtomicFileWriter {
 public:
  // `mode`: permission bits of the new file; -1 keeps the bits of an
  // existing file at `path`, else the usual 0666 less the umask.
  explicit AtomicFileWriter(const std::string& path, int mode = -1);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void Write(std::string_view bytes) { out_->Write(bytes); }
  void WriteLine(std::string_view line, std::string_view lineBreak) {
    out_->Write(line);
    out_->Write(lineBreak);
  }
  void Commit();
  const std::string& TempPath() const noexcept { return temp_; }

 private:
  std::string path_, temp_;
  int fd_ = -1;
  std::optional<BufferedWriter> out_;
  bool committed_ = false;
};

// Writes the lines, each followed by CR LF. Fails with "Cannot create file %s".
void WriteFileLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace ombrix
