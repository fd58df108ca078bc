#pragma once

#include <cstddef>
#include <memory>

namespace ombrix {

// Room for one line's worth of work, reused from line to line. Unlike a
// string it does not zero the bytes it grows by, which would cost a pass
// over every line just to be overwritten.
class ScratchBuffer {
 public:
  // At least `size` bytes; the old contents are not kept.
  char* Room(std::size_t size) {
    if (size > capacity_) {
      capacity_ = size + size / 2;
      data_.reset(new char[capacity_]);
    }
    return data_.get();
  }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0;
};

}  // namespace ombrix
