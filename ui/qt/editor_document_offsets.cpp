// The offsets of EditorDocument: where each line starts in the whole text,
// for accessibility interfaces, which count in UTF-16 units from the start.
#include <algorithm>
#include <limits>

#include "ui/encoding_detection.h"
#include "ui/qt/editor_document.h"

namespace ombrix::qt {

namespace {
// Lines per block of the index. A line's start is its block's start plus
// the lines before it in the block, so an edit moves only the starts of
// the blocks after it, and the index stays small: 4 bytes a line.
constexpr std::size_t kBlockLines = 1024;

std::size_t Blocks(std::size_t lines) { return (lines + kBlockLines - 1) / kBlockLines; }
}  // namespace

std::size_t EditorDocument::DecodedLength(std::string_view bytes) const {
  // Every charset the editor opens is a superset of ASCII, one unit a byte.
  if (NextHighByte(bytes, 0) == bytes.size()) return bytes.size();
  return static_cast<std::size_t>(codec_->Decode(bytes).size());
}

void EditorDocument::IndexLines() const {
  if (!lengths_.empty()) return;
  lengths_.reserve(lines_.size());
  characters_ = static_cast<long long>(lines_.size()) - 1;  // the line breaks
  for (std::size_t line = 0; line < lines_.size(); ++line) {
    const std::size_t length = DecodedLength(lines_[line]);
    lengths_.push_back(static_cast<std::uint32_t>(std::min<std::size_t>(length, UINT32_MAX)));
    characters_ += static_cast<long long>(lengths_.back());
  }
  blockStarts_.assign(Blocks(lines_.size()), 0);
  startsKnown_ = 1;
}

void EditorDocument::ReindexLines(std::size_t first, std::size_t count, const std::vector<std::string>& lines) {
  if (lengths_.empty()) return;
  const auto from = lengths_.begin() + static_cast<std::ptrdiff_t>(first);
  for (auto it = from; it != from + static_cast<std::ptrdiff_t>(count); ++it) characters_ -= *it + 1;
  std::vector<std::uint32_t> added;
  added.reserve(lines.size());
  for (const auto& line : lines) {
    added.push_back(static_cast<std::uint32_t>(std::min<std::size_t>(DecodedLength(line), UINT32_MAX)));
    characters_ += added.back() + 1;
  }
  lengths_.insert(lengths_.erase(from, from + static_cast<std::ptrdiff_t>(count)), added.begin(), added.end());
  // The blocks up to the one holding `first` start where they did.
  blockStarts_.resize(Blocks(lengths_.size()));
  startsKnown_ = std::min(startsKnown_, first / kBlockLines + 1);
}

long long EditorDocument::BlockStart(std::size_t block) const {
  IndexLines();
  for (; startsKnown_ <= block; ++startsKnown_) {
    const std::size_t begin = (startsKnown_ - 1) * kBlockLines;
    long long start = blockStarts_[startsKnown_ - 1];
    for (std::size_t line = begin; line < begin + kBlockLines; ++line) start += lengths_[line] + 1;
    blockStarts_[startsKnown_] = start;
  }
  return blockStarts_[block];
}

long long EditorDocument::Offset(TextPosition position) const {
  const std::size_t line = std::min(position.line, lines_.size() - 1);
  const std::size_t block = line / kBlockLines;
  long long offset = BlockStart(block);
  for (std::size_t l = block * kBlockLines; l < line; ++l) offset += lengths_[l] + 1;
  return offset + std::clamp<long long>(position.column, 0, lengths_[line]);
}

TextPosition EditorDocument::PositionAt(long long offset) const {
  offset = std::clamp<long long>(offset, 0, CharacterCount());
  // The last block starting at or before the offset holds it.
  BlockStart(blockStarts_.size() - 1);
  const auto after = std::upper_bound(blockStarts_.begin(), blockStarts_.end(), offset);
  const auto block = static_cast<std::size_t>(after - blockStarts_.begin()) - 1;
  long long start = blockStarts_[block];
  std::size_t line = block * kBlockLines;
  while (line + 1 < lengths_.size() && offset > start + lengths_[line]) start += lengths_[line++] + 1;
  return {line, static_cast<qsizetype>(offset - start)};
}

long long EditorDocument::CharacterCount() const {
  IndexLines();
  return characters_;
}

}  // namespace ombrix::qt
