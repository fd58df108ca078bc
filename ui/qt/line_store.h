#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix::qt {

// The bytes of a document's lines, held compactly: the lines of a file are
// packed one after another into large blocks, 16 bytes of bookkeeping each,
// where a vector of strings spends some 50 on every line. A line replaced
// by an edit gets an allocation of its own.
class LineStore {
 public:
  LineStore() = default;
  ~LineStore();
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;

  // Takes over `lines`, releasing each one as soon as it is packed, so the
  // document is never held twice over.
  void Assign(std::vector<std::string> lines);
  std::size_t size() const noexcept { return lines_.size(); }
  std::string_view operator[](std::size_t index) const noexcept { return lines_[index].View(); }
  // Replaces `count` lines from `first` on by `lines`.
  void Replace(std::size_t first, std::size_t count, const std::vector<std::string>& lines);
  // Trades contents with `other` without copying a byte.
  void Swap(LineStore& other) noexcept {
    lines_.swap(other.lines_);
    blocks_.swap(other.blocks_);
  }
  // Gives back every line and block.
  void Clear() noexcept;

 private:
  // A line in a block, or owned when kOwned is set in its size.
  struct Line {
    const char* data;
    std::size_t size;
    std::string_view View() const noexcept { return {data, size & ~kOwned}; }
    bool Owned() const noexcept { return (size & kOwned) != 0; }
  };
  static constexpr std::size_t kOwned = std::size_t(1) << (sizeof(std::size_t) * 8 - 1);
  static Line Own(std::string_view bytes);
  static void Release(Line& line) noexcept;

  std::vector<Line> lines_;
  std::vector<std::unique_ptr<char[]>> blocks_;
};

}  // namespace ombrix::qt
