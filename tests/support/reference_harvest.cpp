/*
 * Runs the plain scan one character at a time, with inTag and inComment carrying an open tag or
 * comment into the next line. A tag's name is taken once, at the first space or ">" after the "<",
 * and added to names and counts. At the tag's ">", CountAttributes reads the gathered raw text for
 * attribute names.
 */
#include "support/reference_harvest.h"

namespace ombrix::test {

namespace {
bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// A name ends at whitespace, "/", ">" or "="; a value is quoted or runs to
// whitespace or ">".
void CountAttributes(const std::string& t, const std::string& tagName,
                     std::unordered_map<std::string, std::size_t>& attributes) {
  // End tags and tags without a name add no attributes.
  if (t.empty() || t[0] == '/' || tagName.empty()) return;
  std::size_t k = 0;
  while (k < t.size() && !IsHtmlSpace(t[k]) && t[k] != '/' && t[k] != '>') ++k;
  while (k < t.size() && t[k] != '>') {
    if (IsHtmlSpace(t[k]) || t[k] == '/') {
      ++k;
      continue;
    }
    // Keys join the tag name and the lowered attribute name: "a HREF=x" under tag A counts
    // "A\thref".
    std::string key = tagName + '\t';
    key += Lower(t[k++]);
    while (k < t.size() && !IsHtmlSpace(t[k]) && t[k] != '/' && t[k] != '>' && t[k] != '=') key += Lower(t[k++]);
    ++attributes[key];
    while (k < t.size() && IsHtmlSpace(t[k])) ++k;
    if (k == t.size() || t[k] != '=') continue;
    for (++k; k < t.size() && IsHtmlSpace(t[k]);) ++k;
    if (k < t.size() && (t[k] == '"' || t[k] == '\'')) {
      const std::size_t close = t.find(t[k], k + 1);
      // An unclosed quote runs to the end of the text.
      k = close == std::string::npos ? t.size() : close + 1;
    } else {
      while (k < t.size() && !IsHtmlSpace(t[k]) && t[k] != '>') ++k;
    }
  }
}
}  // namespace

std::string PlainHarvestScan::PendingName() const {
  std::string name;
  for (char c : rawTag)
    if (c != ' ' && c != '/' && c != '>') name += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  return name;
}

void PlainHarvestScan::Line(std::string line) {
  // A carried-over tag or comment gets a leading space for the line break, which also ends a name
  // still being read.
  if (inTag || inComment) line = " " + line;
  const std::size_t len = line.size();
  line += "   ";
  // Three spaces of padding keep the lookahead up to i+3 inside the string; positions are 1-based,
  // so at(i) is line[i-1].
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
      ++counts["<!--"];
      inComment = false;
    }
    if (inTag) {
      rawTag += at(i);
      if ((at(i) == ' ' || at(i) == '>' || rawTag == "<--") && tagName.empty()) {
        for (char c : rawTag)
          if (c != ' ' && c != '/' && c != '>') tagName += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
        names.Add(tagName);
        ++counts[tagName];
      }
      if (at(i) == '>') {
        CountAttributes(rawTag, tagName, attributes);
        tagName.clear();
        rawTag.clear();
        inTag = false;
      }
    }
  }
}

}  // namespace ombrix::test
