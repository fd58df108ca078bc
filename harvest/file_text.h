#pragma once

#include <cstddef>
#include <cstdlib>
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

  std::string_view Text() const noexcept { return {bytes_.get(), size_}; }

 private:
  struct Free {
    void operator()(char* p) const noexcept { std::free(p); }
  };
  std::unique_ptr<char, Free> bytes_;
  std::size_t size_ = 0;
};

}  // namespace ombrix
