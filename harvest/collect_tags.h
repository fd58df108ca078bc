#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/tag_set.h"
#include "engine/strip_document.h"
#include "ui/window.h"

namespace ombrix {

// The scan state of one harvest, carried from line to line. The scan is
// plain text: it knows tags, "<!--" and "-->", not attributes, quotes or
// scripts, so malformed markup gives odd names rather than errors.
class HarvestPass {
 public:
  explicit HarvestPass(TagSet& tagSet) : tagSet_(tagSet) {}

  // Scans one prepared line, adding the names it completes to the tag set.
  void CollectTagsFromLine(std::string_view line);

  bool InTag = false;      // a tag's "<" was seen, its ">" not yet
  bool InComment = false;  // a comment's start was seen, its end not yet
  std::string TagName;     // the name taken for the open tag, if any
  std::string RawTag;      // what the open tag collected since its "<"

 private:
  void TakeName();
  void Collect(std::string_view name);
  void ClearRawTag();

  // RawTag as a name (letters in capitals, without spaces, "/" and ">"),
  // made from RawTag's first rawNameFrom_ characters. Each take only adds
  // what RawTag gained since, so taking the name again and again while it
  // is empty ("< / / /") stays linear.
  std::string rawName_;
  std::size_t rawNameFrom_ = 0;
  TagSet& tagSet_;
  // Names already in the set, by a hash of their bytes: most names recur
  // all through a file, and a hit spares the binary search.
  std::array<std::string, 64> recent_;
  std::string line_;  // the line being scanned, padded for look-ahead
};

// Reads the file and collects every tag name it uses, and "<!--" for each
// complete comment, into the tag set, which starts from the three lists;
// the Keep list then holds the set. Progress goes to status panels 0 and 1,
// the window processes events after every 100th line, and a lowered running
// flag ends the harvest after the line in hand. Fails with "Cannot open file
// %s" before any panel is set.
void CollectTags(Window& window, PassFields fields, const std::string& fileName);

}  // namespace ombrix
