/*
 * Keeps line bytes either packed into shared 64 KiB blocks or in allocations of their own, and
 * marks the owned ones with the top bit of their size. Assign packs each line shorter than
 * kLongLine in order, starting a new block whenever the current one lacks room. Replace gives
 * every new line its own allocation. Release frees only owned lines, while Clear frees the blocks
 * all together, so packed views stay valid until Clear or Assign.
 */
#include "ui/qt/line_store.h"

#include <algorithm>
#include <cstring>

namespace ombrix::qt {

namespace {
// Small enough to be carved from the space the packed lines give back.
constexpr std::size_t kBlockBytes = 64 * 1024;
// Longer lines are not worth packing.
constexpr std::size_t kLongLine = kBlockBytes / 4;
}  // namespace

LineStore::~LineStore() { Clear(); }

LineStore::Line LineStore::Own(std::string_view bytes) {
  // An empty line gets null data but is still flagged owned; delete[] on null does nothing.
  char* data = bytes.empty() ? nullptr : new char[bytes.size()];
  if (data) std::memcpy(data, bytes.data(), bytes.size());
  return {data, bytes.size() | kOwned};
}

void LineStore::Release(Line& line) noexcept {
  if (line.Owned()) delete[] line.data;
  line = {nullptr, 0};
}

void LineStore::Clear() noexcept {
  for (Line& line : lines_) Release(line);
  // Swapping with empty vectors gives back their capacity too, which clear() would keep.
  std::vector<Line>().swap(lines_);
  std::vector<std::unique_ptr<char[]>>().swap(blocks_);
}

void LineStore::Assign(std::vector<std::string> lines) {
  Clear();
  lines_.reserve(lines.size());
  char* block = nullptr;
  // used starts full so the first non-empty short line opens a block; empty lines never need one
  // and get null data.
  std::size_t used = kBlockBytes;
  for (std::string& line : lines) {
    if (line.size() >= kLongLine) {
      lines_.push_back(Own(line));
    } else {
      // With 60000 bytes used, a 6000-byte line does not fit the 5536 left, so it opens a new
      // block and the old block's tail stays unused.
      if (kBlockBytes - used < line.size()) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
        block = blocks_.back().get();
        used = 0;
      }
      if (!line.empty()) std::memcpy(block + used, line.data(), line.size());
      lines_.push_back({line.empty() ? nullptr : block + used, line.size()});
      used += line.size();
    }
    // Each source string is freed once copied, so the document is held twice over by at most about
    // one block's worth.
    std::string().swap(line);
  }
}

void LineStore::Replace(std::size_t first, std::size_t count, const std::vector<std::string>& lines) {
  // Own everything first: a failed allocation leaves the store as it was.
  std::vector<Line> fresh;
  fresh.reserve(lines.size());
  try {
    for (const std::string& line : lines) fresh.push_back(Own(line));
  } catch (...) {
    for (Line& line : fresh) Release(line);
    throw;
  }
  // Reserving before any Release means a failed reserve leaves the store unchanged; first + count
  // must not exceed size().
  lines_.reserve(lines_.size() - count + fresh.size());
  const auto at = lines_.begin() + static_cast<std::ptrdiff_t>(first);
  for (auto it = at; it != at + static_cast<std::ptrdiff_t>(count); ++it) Release(*it);
  const std::size_t common = std::min(count, fresh.size());
  // With count 3 and 5 fresh lines, 3 slots are overwritten and 2 inserted; with count 5 and 2
  // fresh lines, 2 are overwritten and 3 erased.
  std::copy_n(fresh.begin(), common, at);
  if (count > fresh.size()) {
    lines_.erase(at + static_cast<std::ptrdiff_t>(common), at + static_cast<std::ptrdiff_t>(count));
  } else {
    lines_.insert(at + static_cast<std::ptrdiff_t>(common), fresh.begin() + static_cast<std::ptrdiff_t>(common),
                  fresh.end());
  }
}

}  // namespace ombrix::qt
