#include "harvest/file_text.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

#include "common/error.h"
#include "common/file_io.h"
#include "common/text.h"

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
  // One byte more than the file's length, so the read that finds the end
  // needs no larger buffer; the buffer grows only for a file growing now.
  const auto size = in.Facts().size;
  ReadAll(in.Source(), size > 0 ? static_cast<std::size_t>(size) + 1 : 64 * 1024);
}

FileText::FileText(int fd, const std::string& name) {
  ReadAll(DescriptorSource(fd, Format(kCannotOpenFile, name)), 64 * 1024);
}

void FileText::ReadAll(const std::function<std::size_t(char*, std::size_t)>& read, std::size_t capacity) {
  bytes_.reset(Allocate(capacity));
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

}  // namespace ombrix
