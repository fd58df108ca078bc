#include "harvest/file_text.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "common/file_io.h"

namespace ombrix {

namespace {
// Large texts ask for huge pages: on a fresh buffer of tens of megabytes the
// page faults of 4 KB pages cost more than the whole scan.
char* Allocate(std::size_t size) {
  constexpr std::size_t kHugePage = 2u << 20;
  void* p = nullptr;
  if (size >= kHugePage) {
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    p = std::aligned_alloc(kHugePage, rounded);
    if (p) ::madvise(p, rounded, MADV_HUGEPAGE);
  }
  if (!p) p = std::malloc(size);
  if (!p) throw std::bad_alloc();
  return static_cast<char*>(p);
}
}  // namespace

FileText::FileText(const std::string& fileName) {
  InputFile in(fileName);
  struct stat st {};
  // One byte more than the file's length, so the read that finds the end
  // needs no larger buffer; the buffer grows only for a file growing now.
  std::size_t capacity = 64 * 1024;
  if (::fstat(in.Descriptor(), &st) == 0 && st.st_size > 0) capacity = static_cast<std::size_t>(st.st_size) + 1;
  bytes_.reset(Allocate(capacity));
  auto read = in.Source();
  while (const std::size_t n = read(bytes_.get() + size_, capacity - size_)) {
    size_ += n;
    if (size_ == capacity) {
      std::unique_ptr<char, Free> bigger(Allocate(capacity * 2));
      std::memcpy(bigger.get(), bytes_.get(), size_);
      bytes_ = std::move(bigger);
      capacity *= 2;
    }
  }
  if (const void* nul = std::memchr(bytes_.get(), '\0', size_))
    size_ = static_cast<std::size_t>(static_cast<const char*>(nul) - bytes_.get());
}

bool FileText::NextLine(std::string_view& rest, std::string_view& line) noexcept {
  if (rest.empty()) return false;
  const char* p = rest.data();
  const char* end = p + rest.size();
  const char* stop = p;
  // Eight bytes at a time while none of them can be a CR or an LF.
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  auto hasByte = [](std::uint64_t word, std::uint64_t pattern) {
    const std::uint64_t x = word ^ pattern;
    return ((x - kOnes) & ~x & kHighs) != 0;
  };
  while (end - stop >= 8) {
    std::uint64_t word;
    std::memcpy(&word, stop, 8);
    if (hasByte(word, kOnes * '\n') || hasByte(word, kOnes * '\r')) break;
    stop += 8;
  }
  while (stop != end && *stop != '\n' && *stop != '\r') ++stop;
  line = std::string_view(p, static_cast<std::size_t>(stop - p));
  if (stop != end) stop += (*stop == '\r' && stop + 1 != end && stop[1] == '\n') ? 2 : 1;
  rest = std::string_view(stop, static_cast<std::size_t>(end - stop));
  return true;
}

// Counts the breaks NextLine finds, in a loop the compiler can turn into
// vector code: every LF, and every CR not followed by an LF. The last byte
// is either a break or part of a last line without one: one more either way.
std::size_t FileText::LineCount(std::string_view text) noexcept {
  const char* t = text.data();
  const std::size_t size = text.size();
  if (size == 0) return 0;
  std::size_t breaks = 0;
  for (std::size_t i = 0; i + 1 < size; ++i) breaks += (t[i] == '\n') | ((t[i] == '\r') & (t[i + 1] != '\n'));
  return breaks + 1;
}

}  // namespace ombrix
