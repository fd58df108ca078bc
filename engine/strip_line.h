#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/tag_set.h"

namespace ombrix {

// What a strip pass carries from one line to the next.
struct ScanState {
  bool inComment = false;    // inside a removed comment
  bool skippingTag = false;  // inside a tag of the Remove list
  bool emptyingTag = false;  // inside a tag of the Empty list, head written
  std::string tagName;       // the name read last

  void Clear() {
    inComment = skippingTag = emptyingTag = false;
    tagName.clear();
  }
};

// The line filter: drops tags of the Remove set, rewrites tags of the Empty
// list as their bare head, and drops comments when "<!--" is in the Remove
// set. It knows tags only by "<", ">", "/" and spaces; quotes mean nothing.
class LineFilter {
 public:
  // Both lists must outlive the filter and stay unchanged while it runs.
  LineFilter(const TagSet& removeSet, const std::vector<std::string>& emptyNames);

  // Scans one prepared line and appends its filtered text to `result`.
  void StripLine(std::string_view line, std::string& result);

  ScanState state;

 private:
  bool IsEmptyName(std::string_view name) const noexcept;
  // Steps the scan through position i; returns the next position.
  std::size_t Step(const char* p, std::size_t i, std::size_t len, std::string& result);

  const TagSet& removeSet_;
  const std::vector<std::string>& emptyNames_;
  bool removeComments_;
  std::size_t longestName_ = 0;
  std::string padded_;
};

}  // namespace ombrix
