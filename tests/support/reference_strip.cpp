#include "support/reference_strip.h"

#include "common/text.h"

namespace ombrix::test {

namespace {
bool InList(const std::vector<std::string>& list, const std::string& text) {
  for (const auto& e : list)
    if (SameText(e, text)) return true;
  return false;
}

// Replaces every match of `from` left to right, not searching inserted text.
std::string ReplaceAll(const std::string& s, const std::string& from, const std::string& to, bool ignoreCase) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (i + from.size() <= s.size() &&
        (ignoreCase ? SameText(s.substr(i, from.size()), from) : s.compare(i, from.size(), from) == 0)) {
      out += to;
      i += from.size();
    } else {
      out += s[i++];
    }
  }
  return out;
}
}  // namespace

std::string ReferencePrepareLine(std::string line) {
  line = ReplaceAll(line, "<!--", "<!-- ", false);
  line = ReplaceAll(line, "-->", " -->", false);
  for (std::size_t at; (at = line.find("  ")) != std::string::npos;) line.erase(at, 1);
  return line;
}

std::string ReferenceStripLine(const std::string& line, ScanState& s, const std::vector<std::string>& removeList,
                               const std::vector<std::string>& emptyList) {
  const std::string P = " " + line + std::string(10, ' ');  // P[1] is the first character
  const std::size_t L = line.size();
  std::string result, frontSlash, backSlash, tagName;  // the name read last; its value between lines does not matter
  for (std::size_t i = 1; i <= L;) {
    // A tag carried over from the line before ends at its first ">": no "<"
    // before it starts anything.
    if (P[i] == '<' && !s.inComment && !s.skippingTag && !s.emptyingTag) {
      if (P[i + 1] == '!' && P[i + 2] == '-' && P[i + 3] == '-') {
        if (InList(removeList, "<!--")) s.inComment = true;
      } else {
        tagName.clear();
        frontSlash.clear();
        backSlash.clear();
        for (std::size_t j = i + 1; P[j] != ' ' && P[j] != '>'; ++j) {
          if (P[j] != '/')
            tagName += P[j];
          else if (tagName.empty())
            frontSlash.assign(1, '/');
          else
            backSlash.assign(1, '/');
        }
        if (InList(removeList, tagName)) {
          s.skippingTag = true;
        } else if (InList(emptyList, tagName)) {
          s.emptyingTag = true;
          result += "<" + frontSlash + tagName + backSlash + " ";
        }
      }
    }
    if (s.emptyingTag) {
      while (P[i] != '>' && i < L + 1) ++i;
      if (P[i] == '>') s.emptyingTag = false;
    }
    if (s.skippingTag) {
      while (P[i] != '>' && i < L + 1) ++i;
      if (P[i] == '>') {
        s.skippingTag = false;
        ++i;  // the next position is scanned from the tag start on
        continue;
      }
    }
    if (s.inComment && P[i + 1] == '-' && P[i + 2] == '-' && P[i + 3] == '>') {
      s.inComment = false;
      i += 4;
      continue;
    }
    if (!s.inComment && P[i] != '\n' && P[i] != '\r') result += P[i];
    ++i;
  }
  return result;
}

std::vector<std::string> ReferenceStripPass(const std::vector<std::string>& lines,
                                            const std::vector<std::string>& removeList,
                                            const std::vector<std::string>& emptyList, bool nbsp) {
  ScanState s;
  std::vector<std::string> out;
  std::string pending;
  auto write = [&] {
    // Spaces that removals brought together shrink first, so that a second
    // pass finds nothing to shrink.
    for (std::size_t at; (at = pending.find("  ")) != std::string::npos;) pending.erase(at, 1);
    for (std::size_t at; (at = pending.find(" >")) != std::string::npos;) pending.erase(at, 1);
    if (pending != " " && pending != "  ") out.push_back(pending);
    pending.clear();
  };
  for (const auto& line : lines) {
    std::string text = ReferenceStripLine(ReferencePrepareLine(line), s, removeList, emptyList);
    if (nbsp) text = ReplaceAll(text, "&nbsp;", "", true);
    pending += text;
    if (!s.emptyingTag && !pending.empty()) write();
  }
  // An emptied tag still open at the end is written like any other line.
  if (!pending.empty()) write();
  return out;
}

}  // namespace ombrix::test
