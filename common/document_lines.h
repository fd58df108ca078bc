#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_blocks.h"
#include "common/byte_scan.h"

namespace ombrix {

// The CR and LF bytes of the 64 bytes at w, bit k for byte k: the one
// search for line breaks that the reader, the in-memory splitter and the
// line count share.
struct BreakBits {
  std::uint64_t lf = 0, cr = 0;
};
inline BreakBits FindBreaks64(const char* w) noexcept {
  const Block64 block(w);
  return {block.Eq('\n'), block.Eq('\r')};
}

// Gives the next document line, or false at the end; the line stays valid
// until the next call.
using LineSource = std::function<bool(std::string_view& line)>;

// The lines of `lines` in turn; `lines` must outlive the source.
inline LineSource LinesOf(const std::vector<std::string>& lines) {
  return [&lines, index = std::size_t{0}](std::string_view& line) mutable {
    if (index >= lines.size()) return false;
    line = lines[index++];
    return true;
  };
}

// The piece a pass that bounds its memory takes of a long line.
inline constexpr std::size_t kLongLinePiece = 128 * 1024;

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
  // Inline, as it runs once per line: most lines end at a break already
  // found, and taking one is a few instructions.
  bool Next(std::string_view& line) {
    if (!firstBreak_.empty() && !skipLf_) {
      while (breaks_ == 0 && scanned_ < end_) NextWindow();
    }
    if (breaks_ != 0 && !firstBreak_.empty()) {
      const std::size_t stop = window_ + static_cast<std::size_t>(std::countr_zero(breaks_));
      const char* base = Data();
      // A CR with nothing read after it may yet be a CR LF: the slow path.
      if (base[stop] == '\n' || stop + 1 < end_) {
        line = std::string_view(base + begin_, stop - begin_);
        goesOn_ = false;
        TakeBreak(stop);
        return true;
      }
    }
    return NextSlow(line);
  }
  // Lets Next hand out a line longer than `limit` bytes in pieces, each
  // ending at a ">" followed by a "<", a letter or a digit: there the strip
  // and the harvest carry their whole state, so memory stays bounded
  // whatever the line length. A line without such a place stays whole,
  // unless `inWords`: then it may also be cut between two letters or digits
  // of a word that holds no "<" (a word ends at a space or a ">"), where
  // the strip's scan carries its state too: no name and no marker of the
  // preparation is cut there.
  void SplitLongLines(std::size_t limit, bool inWords = false) noexcept {
    pieceLimit_ = limit;
    inWords_ = inWords;
  }
  // The whole lines read so far that Next has not given, each with its
  // break, at once: a pass that handles lines in bulk saves a call and a
  // search a line. False when there are none, when the first line has not
  // been given yet or when Next gave a piece last; Next then goes on. The
  // lines lie in the buffer as Next's lines do: kLineLead readable bytes
  // in front, a line break last, and kLineSlack readable bytes after.
  bool NextLines(std::string_view& lines) noexcept;
  // Whether the text Next gave last is a piece whose line goes on.
  bool LineGoesOn() const noexcept { return goesOn_; }
  // A whole line Next gives (not a piece) lies in the reader's buffer with
  // at least kLineLead readable bytes in front of it, the last of them a
  // line break, a ">" or a letter or digit, and at least kLineSlack readable
  // bytes after it, the first of them a CR or an LF. So a scan that reads
  // past a line's ends can work on it where it lies, without a copy.
  static constexpr std::size_t kLineLead = 16, kLineSlack = 128;
  // The break that ended the first line: "\r\n", "\n" or "\r"; empty while
  // no line with a break has been returned, and for a text without any.
  std::string_view FirstBreak() const noexcept { return firstBreak_; }

 private:
  // Breaks are found a window of this many bytes at a time, and the buffer
  // has as many bytes more, so a window read near its end stays inside.
  static constexpr std::size_t kWindow = 64;

  bool NextSlow(std::string_view& line);
  bool TakePiece(std::string_view& piece) noexcept;
  bool Fill();  // reads more bytes; false when the source is exhausted
  char* Data() noexcept { return buf_.data() + kLineLead; }
  // Room for data in the buffer, between the lead and the slack.
  std::size_t Capacity() const noexcept { return buf_.size() - kLineLead - kLineSlack; }
  // Finds the breaks of the window that starts at scanned_: the CR and LF
  // bytes in [begin_, end_), bit k for byte window_ + k.
  void NextWindow() noexcept {
    window_ = scanned_;
    const BreakBits found = FindBreaks64(Data() + window_);
    std::uint64_t bits = found.lf | found.cr;
    if (begin_ > window_) bits &= ~std::uint64_t{0} << (begin_ - window_);
    if (end_ - window_ < kWindow) bits &= (std::uint64_t{1} << (end_ - window_)) - 1;
    breaks_ = bits;
    scanned_ = std::min(window_ + kWindow, end_);
  }
  // Moves past the break at `stop`, the first bit of breaks_, and past the
  // LF of a CR LF; a CR whose next byte is unread leaves skipLf_ set.
  void TakeBreak(std::size_t stop) noexcept {
    const char* base = Data();
    std::size_t next = stop + 1;
    breaks_ &= breaks_ - 1;
    if (base[stop] == '\r') {
      if (next < end_) {
        // An LF right after the CR is the window's next bit, or lies
        // beyond the window when the CR is its last byte.
        if (base[next] == '\n') {
          ++next;
          breaks_ &= breaks_ - 1;
        }
      } else {
        skipLf_ = !eof_;
      }
    }
    begin_ = next;
  }

  Source source_;
  bool nulEndsText_;
  // kLineLead bytes of LF, the data, then kLineSlack bytes, an LF first.
  std::vector<char> buf_;
  std::size_t begin_ = 0, end_ = 0;
  // Breaks not yet taken in [window_, scanned_); every byte from begin_ to
  // scanned_ that is not among them is no break.
  std::uint64_t breaks_ = 0;
  std::size_t window_ = 0, scanned_ = 0;
  bool eof_ = false;
  bool skipLf_ = false;  // the last line ended at a CR whose LF may follow
  std::string_view firstBreak_;
  std::size_t pieceLimit_ = 0;  // 0: lines stay whole
  bool goesOn_ = false;
  // Bytes moved out of the buffer's front, so that [taken_ + begin_,
  // taken_ + end_) places the unfinished text in the whole stream.
  std::size_t taken_ = 0;
  // The stream positions of the text the last TakePiece found no cut in:
  // the next looks only at what came after it, so that a line without a cut
  // read in small parts (from a pipe) is not searched again and again.
  std::size_t uncutBegin_ = 0, uncutEnd_ = 0;
  bool uncutLt_ = false;  // a "<" in the word that ends that text
  bool inWords_ = false;
};

// Takes the first line off a text held whole in memory, by the same rules;
// false when `rest` is empty. The line views `rest`'s bytes.
bool TakeLine(std::string_view& rest, std::string_view& line) noexcept;
// How many lines TakeLine finds in `text`.
std::size_t CountLines(std::string_view text) noexcept;

std::vector<std::string> SplitLines(std::string_view text, bool nulEndsText = false);

}  // namespace ombrix
