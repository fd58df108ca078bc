#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "common/tag_set.h"

namespace ombrix::test {

// The harvester's scan as plainly as it can be written, one position at a
// time with 1-based positions, against which the scanner's shortcuts are
// checked.
struct PlainHarvestScan {
  bool inTag = false, inComment = false;
  std::string tagName, rawTag;
  TagSet names;
  // How often each name was taken, and each start tag's attribute names by
  // "TAG\tattribute", read from its whole text at its ">".
  std::unordered_map<std::string, std::size_t> counts, attributes;

  void Line(std::string line);
  // The name the open tag would take now.
  std::string PendingName() const;
};

}  // namespace ombrix::test
