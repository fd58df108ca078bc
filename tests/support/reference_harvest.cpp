#include "support/reference_harvest.h"

namespace ombrix::test {

void PlainHarvestScan::Line(std::string line) {
  if (inTag || inComment) line = " " + line;
  const std::size_t len = line.size();
  line += "   ";
  auto at = [&](std::size_t i) { return i <= line.size() ? line[i - 1] : '\0'; };
  for (std::size_t i = 1; i <= len; ++i) {
    if (at(i) == '<' && !inComment) {
      if (at(i + 1) == '!' && at(i + 2) == '-' && at(i + 3) == '-') {
        inComment = true;
        tagName.clear();
      } else {
        inTag = true;
        tagName.clear();
        rawTag.clear();
      }
      ++i;
    }
    if (inComment && at(i + 1) == '-' && at(i + 2) == '-' && at(i + 3) == '>') {
      names.Add("<!--");
      inComment = false;
    }
    if (inTag) {
      rawTag += at(i);
      if ((at(i) == ' ' || at(i) == '>' || rawTag == "<--") && tagName.empty()) {
        for (char c : rawTag)
          if (c != ' ' && c != '/' && c != '>') tagName += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
        names.Add(tagName);
      }
      if (at(i) == '>') {
        tagName.clear();
        rawTag.clear();
        inTag = false;
      }
    }
  }
}

}  // namespace ombrix::test
