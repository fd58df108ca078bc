#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

// Splits a byte stream into document lines. A line ends at CR LF, a lone CR
// or a lone LF; a break at the very end adds no empty line. Every other byte
// is kept, NUL included, unless the reader is told a NUL ends the text.
// Memory is bounded by the longest line, not by the stream.
class LineReader {
 public:
  // Fills `buf` with up to `cap` bytes and returns how many; 0 at the end.
  using Source = std::function<std::size_t(char* buf, std::size_t cap)>;

  explicit LineReader(Source source, bool nulEndsText = false, std::size_t chunk = 256 * 1024);

  // The next line, valid until the following call; false at the end.
  bool Next(std::string_view& line);
  // The break that ended the first line: "\r\n", "\n" or "\r"; empty while
  // no line with a break has been returned, and for a text without any.
  std::string_view FirstBreak() const noexcept { return firstBreak_; }

 private:
  bool Fill();  // reads more bytes; false when the source is exhausted

  Source source_;
  bool nulEndsText_;
  std::vector<char> buf_;
  std::size_t begin_ = 0, end_ = 0;
  std::size_t scan_ = 0;  // bytes from begin_ already known to hold no break
  bool eof_ = false;
  bool skipLf_ = false;  // the last line ended at a CR whose LF may follow
  std::string_view firstBreak_;
};

// Takes the first line off a text held whole in memory, by the same rules;
// false when `rest` is empty. The line views `rest`'s bytes.
bool TakeLine(std::string_view& rest, std::string_view& line) noexcept;
// How many lines TakeLine finds in `text`.
std::size_t CountLines(std::string_view text) noexcept;

std::vector<std::string> SplitLines(std::string_view text, bool nulEndsText = false);

// Each line followed by `lineBreak`, the last line included.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineBreak = "\r\n");

}  // namespace ombrix
