#pragma once

#include <string>

#include "common/tag_set.h"

namespace ombrix::test {

// The harvester's scan as plainly as it can be written, one position at a
// time with 1-based positions, against which the scanner's shortcuts are
// checked.
struct PlainHarvestScan {
  bool inTag = false, inComment = false;
  std::string tagName, rawTag;
  TagSet names;

  void Line(std::string line);
};

}  // namespace ombrix::test
