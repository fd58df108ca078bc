#pragma once

#include <map>
#include <string>
#include <vector>

namespace ombrix {

// A tag setup as a plain value: the Keep, Remove and Empty lists, each in
// the case-insensitive order a list box keeps (SortAsList, tag_set.h), and the
// "&nbsp;" option of the strip pass, which setup files do not store. Passes
// and conversions take it by value or const reference, so any number of them
// may run at once.
struct TagSetup {
  std::vector<std::string> keep, remove, empty;
  bool removeNbsp = false;
  // Elements dropped with everything they hold, up to their end tag.
  std::vector<std::string> drop{};
  // For tags of the Empty list, the attributes each keeps: tag name to
  // attribute names, both compared ignoring ASCII case.
  std::map<std::string, std::vector<std::string>> keepAttributes{};

  bool operator==(const TagSetup&) const = default;
};

}  // namespace ombrix
