#pragma once

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ombrix {

// A file read whole into memory, as the harvester takes it: the text ends
// at the first NUL byte, and its lines are walked in place (TakeLine),
// without a copy.
class FileText {
 public:
  // Fails with "Cannot open file %s".
  explicit FileText(const std::string& fileName);
  // Reads an open descriptor (standard input, a pipe) to its end; a failed
  // read is "Cannot open file %s" with `name`.
  FileText(int fd, const std::string& name);

  std::string_view Text() const noexcept { return {bytes_.get(), size_}; }

 private:
  // Reads until `read` gives nothing more into a buffer of `capacity` bytes
  // to start with.
  void ReadAll(const std::function<std::size_t(char*, std::size_t)>& read, std::size_t capacity);

  struct Free {
    void operator()(char* p) const noexcept { std::free(p); }
  };
  std::unique_ptr<char, Free> bytes_;
  std::size_t size_ = 0;
};

}  // namespace ombrix
