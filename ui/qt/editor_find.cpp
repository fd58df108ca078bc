#include <algorithm>

#include "ui/qt/editor_document.h"

namespace ombrix::qt {

namespace {
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `bytes` may hold `needle`: a quick look at the raw bytes, so that
// only the few lines that might match are decoded. Never false for a line
// that matches.
struct LineFilter {
  std::string bytes;  // the needle's bytes; empty: every line may match
  bool foldAscii = false;

  bool MayHold(std::string_view line) const {
    if (bytes.empty()) return true;
    if (!foldAscii) return line.find(bytes) != std::string_view::npos;
    const auto equal = [](char a, char b) { return AsciiLower(a) == b; };
    return std::search(line.begin(), line.end(), bytes.begin(), bytes.end(), equal) != line.end();
  }
};
}  // namespace

std::optional<std::pair<TextPosition, TextPosition>> EditorDocument::Find(TextPosition from, const QString& needle,
                                                                          bool forward, bool matchCase) const {
  if (needle.isEmpty()) return std::nullopt;
  // The bytes of a needle the charset writes as it is can be looked for in
  // the lines' bytes; an ASCII needle also without regard to case. Any
  // other needle is looked for in every line's text.
  LineFilter filter;
  const bool ascii = std::all_of(needle.begin(), needle.end(), [](QChar c) { return c.unicode() < 0x80; });
  if (matchCase) {
    std::string bytes = codec_->Encode(needle);
    if (codec_->Decode(bytes) == needle) filter.bytes = std::move(bytes);
  } else if (ascii) {
    filter.bytes = needle.toLatin1().toLower().toStdString();
    filter.foldAscii = true;
  }
  const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const std::size_t count = lines_.size();
  // Every line once, from the cursor's on and round past the document's
  // end, then the cursor's line again for what lies before (or after) it.
  for (std::size_t step = 0; step <= count; ++step) {
    const std::size_t line = forward ? (from.line + step) % count : (from.line + count - step % count) % count;
    if (!filter.MayHold(lines_[line])) continue;
    const QString text = LineText(line);
    qsizetype at = -1;
    if (forward) {
      const qsizetype start = step == 0 ? from.column : 0;
      at = text.indexOf(needle, start, cs);
      if (step == count && at >= from.column) at = -1;  // found on the first visit already
    } else {
      const qsizetype start = step == 0 ? from.column - needle.size() : text.size();
      if (start >= 0) at = text.lastIndexOf(needle, start, cs);
      if (step == count && at + needle.size() <= from.column) at = -1;
    }
    if (at >= 0) return std::make_pair(TextPosition{line, at}, TextPosition{line, at + needle.size()});
  }
  return std::nullopt;
}

}  // namespace ombrix::qt
