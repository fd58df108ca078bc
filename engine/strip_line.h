#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/byte_scan.h"
#include "common/scratch_buffer.h"
#include "common/tag_set.h"
#include "engine/tag_lookup.h"

namespace ombrix {

// What a strip pass carries from one line to the next.
struct ScanState {
  bool inComment = false;    // inside a removed comment
  bool skippingTag = false;  // inside a tag of the Remove list
  bool emptyingTag = false;  // inside a tag of the Empty list, head written

  void Clear() { inComment = skippingTag = emptyingTag = false; }
};

// Where the strip pass has the filter write: straight onto the end of the
// pending text, which is cleaned as it grows. A ">" takes away the spaces in
// front of it, and with `removeNbsp` the ";" that completes an "&nbsp;" of
// the line's own text takes the whole "&nbsp;" away.
struct PendingWriter {
  char* w;            // the end of the pending text
  const char* start;  // its first byte: spaces go no further back
  const char* line;   // where this line's text begins; an "&nbsp;" starts here or later
  bool removeNbsp;
};

// The line filter: drops tags of the Remove set, rewrites tags of the Empty
// list as their bare head, and drops comments when "<!--" is in the Remove
// set. It knows tags only by "<", ">", "/" and spaces; quotes mean nothing.
class LineFilter {
 public:
  // The scan reads up to this far past a line's end, where it finds spaces.
  static constexpr std::size_t kPadding = 10;
  // StripDocumentLine looks up to this far in front of a line.
  static constexpr std::size_t kLead = 4;
  // Room the filter may write for a line of `len` bytes: preparing adds a
  // space to at most every third byte, and an emptied head is at most one
  // byte longer than the text it replaces.
  static constexpr std::size_t Room(std::size_t len) { return 3 * len + 2 * kPadding + kScanSlack; }

  LineFilter(const TagSet& removeSet, const std::vector<std::string>& emptyNames);

  // Scans one prepared line and appends its filtered text to `result`.
  void StripLine(std::string_view line, std::string& result);
  // The strip pass's scan: prepares a document line, filters it and writes
  // the cleaned text to `out`, all in one pass over the line. The line's
  // `len` bytes at `p` have kLead NUL bytes in front of them and kPadding
  // spaces then kScanSlack readable bytes after them; `out` has Room(len)
  // bytes free.
  void StripDocumentLine(const char* p, std::size_t len, PendingWriter& out);

  ScanState state;

 private:
  struct Name;
  template <typename Out>
  void Scan(const char* p, std::size_t len, Out& out);
  template <typename Out>
  std::size_t Step(const char* p, std::size_t i, std::size_t len, ScanState& s, Out& out);
  template <bool kPrepares>
  Name ReadName(const char* p, std::size_t i);
  template <bool kPrepares>
  Name ReadLongName(const char* p, std::size_t i);
  std::uint8_t FindLongName(const char* from, const char* to);

  TagLookup names_;
  bool removeComments_ = false;
  std::string padded_, longName_;
  ScratchBuffer out_;
};

}  // namespace ombrix
