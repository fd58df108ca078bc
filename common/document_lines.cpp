#include "common/document_lines.h"

#include "common/byte_scan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ombrix {

LineReader::LineReader(Source source, bool nulEndsText, std::size_t chunk)
    : source_(std::move(source)),
      nulEndsText_(nulEndsText),
      buf_(kLineLead + std::max<std::size_t>(chunk, 16) + kLineSlack, '\n') {
  static_assert(kLineSlack >= kWindow, "a window read near the data's end stays in the buffer");
}

bool LineReader::Fill() {
  if (eof_) return false;
  // Called only once every break read is taken.
  if (begin_ > 0) {  // keep the unfinished line at the front
    std::memmove(Data(), Data() + begin_, end_ - begin_);
    taken_ += begin_;
    end_ -= begin_;
    scanned_ -= begin_;
    begin_ = 0;
  }
  window_ = scanned_;
  if (end_ == Capacity()) buf_.resize(kLineLead + 2 * end_ + kLineSlack);
  const std::size_t got = source_(Data() + end_, Capacity() - end_);
  if (got == 0) {
    eof_ = true;
    // The last line, moved to the front, is followed by a break all the same.
    if (end_ != 0) std::memset(Data() + end_, '\n', kLineSlack);
    return false;
  }
  end_ += got;
  if (nulEndsText_) {
    if (const void* nul = std::memchr(Data() + end_ - got, '\0', got)) {
      end_ = static_cast<std::size_t>(static_cast<const char*>(nul) - Data());
      eof_ = true;
    }
  }
  // A last line without a break is followed by one all the same.
  std::memset(Data() + end_, '\n', kLineSlack);
  return true;
}

bool LineReader::NextSlow(std::string_view& line) {
  for (;;) {
    if (skipLf_ && begin_ < end_) {
      skipLf_ = false;
      if (Data()[begin_] == '\n') ++begin_;
    }
    while (breaks_ == 0 && scanned_ < end_) NextWindow();
    if (breaks_ != 0) {
      const std::size_t stop = window_ + static_cast<std::size_t>(std::countr_zero(breaks_));
      const char* base = Data();
      if (firstBreak_.empty()) {
        // A CR that ends the bytes read so far may yet be a CR LF. Nothing
        // after it is scanned, so the reread finds it again.
        if (base[stop] == '\r' && stop + 1 == end_ && !eof_) {
          breaks_ = 0;
          scanned_ = stop;
          Fill();
          continue;
        }
        firstBreak_ = base[stop] == '\n' ? "\n" : (stop + 1 != end_ && base[stop + 1] == '\n') ? "\r\n" : "\r";
      }
      line = std::string_view(base + begin_, stop - begin_);
      goesOn_ = false;
      TakeBreak(stop);
      return true;
    }
    if (pieceLimit_ != 0 && end_ - begin_ >= pieceLimit_ && TakePiece(line)) return true;
    if (!Fill()) {
      skipLf_ = false;
      if (begin_ == end_) return false;
      line = std::string_view(Data() + begin_, end_ - begin_);
      goesOn_ = false;
      begin_ = end_;
      return true;
    }
  }
}

namespace {
// The position after the last CR or LF in [from, to) of base, or from.
std::size_t LastBreakEnd(const char* base, std::size_t from, std::size_t to) noexcept {
  const auto last = [&](char c, std::size_t after) {
    const void* at = memrchr(base + after, c, to - after);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - base) + 1 : after;
  };
  // A CR counts only past the last LF, so a text of LF or CR LF breaks is
  // searched once.
  return last('\r', last('\n', from));
}
}  // namespace

bool LineReader::NextLines(std::string_view& lines) noexcept {
  if (firstBreak_.empty() || skipLf_ || goesOn_ || begin_ >= end_) return false;
  // Next has looked at every byte read and left no break.
  if (breaks_ == 0 && scanned_ == end_) return false;
  // The last break read, unless it is a CR that may yet be a CR LF: then
  // the one before it.
  const char* base = Data();
  std::size_t stop = LastBreakEnd(base, begin_, end_);
  if (stop == begin_) {
    // None at all: so Next knows, and the next call returns at once.
    breaks_ = 0;
    window_ = scanned_ = end_;
    return false;
  }
  if (stop == end_ && base[stop - 1] == '\r' && !eof_) stop = LastBreakEnd(base, begin_, stop - 1);
  if (stop == begin_) return false;
  lines = std::string_view(base + begin_, stop - begin_);
  begin_ = stop;
  // What Next found of the lines given here is forgotten.
  breaks_ = 0;
  window_ = scanned_ = stop;
  return true;
}

namespace {
bool IsAlphanumeric(char c) noexcept {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}
}  // namespace

// Every byte from begin_ to end_ is scanned and no break: the piece ends at
// the last place in it where a ">" is followed by a "<", a letter or a digit
// or, failing that and with inWords_, between two letters or digits of a
// word without a "<".
bool LineReader::TakePiece(std::string_view& piece) noexcept {
  const char* base = Data();
  // The places before the end of the last search of the same text were
  // tried, and the search knows whether its last word held a "<".
  const bool again = uncutBegin_ == taken_ + begin_;
  const std::size_t from = std::max(begin_ + 1, again ? uncutEnd_ - taken_ : 0);
  std::size_t cut = 0;
  for (std::size_t at = end_ - 1; at >= from; --at) {
    if (base[at - 1] == '>' && (base[at] == '<' || IsAlphanumeric(base[at]))) {
      cut = at;
      break;
    }
  }
  // Words are read forwards, so that each byte is read once however many
  // searches a line without a place to cut takes.
  bool lt = again && uncutLt_;
  if (cut == 0 && inWords_) {
    for (std::size_t at = from; at < end_; ++at) {
      const char c = base[at - 1];
      if (c == '<')
        lt = true;
      else if (c == ' ' || c == '>')
        lt = false;
      if (!lt && IsAlphanumeric(c) && IsAlphanumeric(base[at])) cut = at;
    }
  }
  if (cut != 0) {
    piece = std::string_view(base + begin_, cut - begin_);
    begin_ = cut;
    goesOn_ = true;
    return true;
  }
  uncutBegin_ = taken_ + begin_;
  uncutEnd_ = taken_ + end_;
  uncutLt_ = lt;
  return false;
}

bool TakeLine(std::string_view& rest, std::string_view& line) noexcept {
  if (rest.empty()) return false;
  const char* p = rest.data();
  const char* end = p + rest.size();
  const char* stop = p;
  while (end - stop >= 64) {
    const BreakBits bits = FindBreaks64(stop);
    if (const std::uint64_t any = bits.lf | bits.cr) {
      stop += std::countr_zero(any);
      break;
    }
    stop += 64;
  }
  while (stop != end && *stop != '\n' && *stop != '\r') ++stop;
  line = std::string_view(p, static_cast<std::size_t>(stop - p));
  if (stop != end) stop += (*stop == '\r' && stop + 1 != end && stop[1] == '\n') ? 2 : 1;
  rest = std::string_view(stop, static_cast<std::size_t>(end - stop));
  return true;
}

// Every LF and every CR not followed by an LF ends a line; the last byte is
// either a break or part of a last line without one, so one more either way.
std::size_t CountLines(std::string_view text) noexcept {
  const char* t = text.data();
  const std::size_t size = text.size();
  if (size == 0) return 0;
  std::size_t breaks = 0, i = 0;
  // Blocks of 64 whose next byte is readable: a CR counts unless an LF follows.
  for (; i + 64 < size; i += 64) {
    const BreakBits bits = FindBreaks64(t + i);
    const std::uint64_t lfNext = (bits.lf >> 1) | (static_cast<std::uint64_t>(t[i + 64] == '\n') << 63);
    breaks += static_cast<std::size_t>(std::popcount(bits.lf) + std::popcount(bits.cr & ~lfNext));
  }
  for (; i + 1 < size; ++i) breaks += (t[i] == '\n') | ((t[i] == '\r') & (t[i + 1] != '\n'));
  return breaks + 1;
}

std::vector<std::string> SplitLines(std::string_view text, bool nulEndsText) {
  if (nulEndsText) text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  std::string_view line;
  while (TakeLine(text, line)) lines.emplace_back(line);
  return lines;
}

}  // namespace ombrix
