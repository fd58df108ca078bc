#include "harvest/collect_tags.h"

#include <cstring>

#include "common/byte_scan.h"
#include "common/document_lines.h"
#include "common/text.h"
#include "engine/line_preparation.h"
#include "engine/pass_loop.h"
#include "harvest/file_text.h"

namespace ombrix {

HarvestPass::HarvestPass(const std::vector<std::string>& start, TagCounts* counts, AttributeCounts* attributes)
    : counts_(counts), attributes_(attributes) {
  for (const auto& name : start) found_.Add(name);
}

void HarvestPass::TakeName() {
  for (; rawNameFrom_ < RawTag.size(); ++rawNameFrom_) {
    const char c = RawTag[rawNameFrom_];
    if (c != ' ' && c != '/' && c != '>') rawName_.push_back(AsciiUpper(c));
  }
  TagName = rawName_;
  Collect(TagName);
}

void HarvestPass::ClearRawTag() {
  RawTag.clear();
  rawName_.clear();
  rawNameFrom_ = 0;
}

namespace {
bool IsHtmlSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
}  // namespace

// Reads the attribute names of the start tag just closed by HTML's rules:
// a name ends at whitespace, "/", ">" or "="; a value is quoted or runs to
// whitespace or ">".
void HarvestPass::CountAttributes() {
  const std::string_view t = RawTag;
  if (t.empty() || t[0] == '/' || TagName.empty()) return;
  const std::size_t size = t.size();
  std::size_t k = 0;
  while (k < size && !IsHtmlSpace(t[k]) && t[k] != '/' && t[k] != '>') ++k;
  while (k < size && t[k] != '>') {
    if (IsHtmlSpace(t[k]) || t[k] == '/') {
      ++k;
      continue;
    }
    std::string key = TagName + '\t';
    key.push_back(AsciiLower(t[k++]));  // a name may begin with "="
    while (k < size && !IsHtmlSpace(t[k]) && t[k] != '/' && t[k] != '>' && t[k] != '=')
      key.push_back(AsciiLower(t[k++]));
    ++(*attributes_)[key];
    while (k < size && IsHtmlSpace(t[k])) ++k;
    if (k == size || t[k] != '=') continue;
    for (++k; k < size && IsHtmlSpace(t[k]);) ++k;
    if (k < size && (t[k] == '"' || t[k] == '\'')) {
      const std::size_t close = t.find(t[k], k + 1);
      k = close == std::string_view::npos ? size : close + 1;
    } else {
      while (k < size && !IsHtmlSpace(t[k]) && t[k] != '>') ++k;
    }
  }
}

void HarvestPass::Collect(std::string_view name) {
  std::size_t hash = name.size();
  for (const char c : name) hash = hash * 31 + static_cast<unsigned char>(c);
  const std::size_t index = hash % recent_.size();
  std::string& slot = recent_[index];
  // The empty slot never stands for the empty name, which goes to the set.
  if (!name.empty() && slot == name) {
    if (counts_) ++*recentCounts_[index];
    return;
  }
  found_.Add(name);
  slot = name;
  if (counts_) {
    std::size_t& count = (*counts_)[slot];
    ++count;
    recentCounts_[index] = &count;
  }
}

void HarvestPass::CollectTagsFromLine(std::string_view line, bool goesOn) {
  // A tag or comment still open goes on after a space, so a line break ends
  // a tag name; a piece goes on without one. Spaces after the line let the
  // look-ahead and the block searches read past its end.
  const bool lineStart = !midLine_;
  midLine_ = goesOn;
  line_.clear();
  if (lineStart && (InTag || InComment)) line_.push_back(' ');
  line_.append(line);
  const std::size_t end = line_.size();
  line_.append(kScanSlack, ' ');
  const char* b = line_.data();

  for (std::size_t k = 0; k < end; ++k) {
    // Skip straight to where something can happen: outside a tag that is
    // a "<" or, in a comment, the place just before a "-->"; inside a named
    // tag outside a comment only "<" and ">" matter.
    if (!InTag && !InComment) {
      const void* lt = std::memchr(b + k, '<', end - k);
      if (!lt) return;
      k = static_cast<std::size_t>(static_cast<const char*>(lt) - b);
    } else if (!InTag) {
      const auto close = std::string_view(b, end + 3).find("-->", k + 1);
      if (close == std::string_view::npos) return;
      k = close - 1;
    } else if (!InComment && !TagName.empty()) {
      const std::size_t stop = static_cast<std::size_t>(FindEitherPadded(b + k, b + end, '<', '>') - b);
      RawTag.append(b + k, stop - k);
      if (stop == end) return;
      k = stop;
    }
    if (b[k] == '<' && !InComment) {
      // Only a whole "<!--" opens a comment; a stray "<!-" in a script
      // would otherwise hide every later tag.
      if (b[k + 1] == '!' && b[k + 2] == '-' && b[k + 3] == '-') {
        InComment = true;
        TagName.clear();
      } else {
        InTag = true;
        TagName.clear();
        ClearRawTag();
      }
      ++k;  // the "<" itself is never collected
    }
    if (InComment && b[k + 1] == '-' && b[k + 2] == '-' && b[k + 3] == '>') {
      Collect("<!--");
      InComment = false;
    }
    if (InTag) {
      const char c = b[k];
      RawTag.push_back(c);
      if (TagName.empty() && (c == ' ' || c == '>' || (c == '-' && RawTag == "<--"))) TakeName();
      if (c == '>') {
        if (attributes_) CountAttributes();
        TagName.clear();
        ClearRawTag();
        InTag = false;
      }
    }
  }
}

namespace {
std::vector<std::string> StartNames(const TagSetup& lists) {
  std::vector<std::string> start;
  for (const auto* list : {&lists.keep, &lists.remove, &lists.empty})
    start.insert(start.end(), list->begin(), list->end());
  return start;
}

std::vector<std::string> Scan(const FileText& file, const TagSetup& lists, PassObserver& observer, TagCounts* counts,
                              AttributeCounts* attributes) {
  const std::vector<std::string> start = StartNames(lists);
  observer.StatusText("Total Lines : " + std::to_string(CountLines(file.Text())));
  HarvestPass pass(start, counts, attributes);
  std::string scratch;
  std::string_view rest = file.Text();
  RunLines(
      observer, [&rest](std::string_view& line) { return TakeLine(rest, line); },
      [&](std::string_view line) { pass.CollectTagsFromLine(PrepareLine(line, scratch)); });
  return pass.Found().Names();
}
}  // namespace

std::vector<std::string> CollectTags(const std::string& fileName, const TagSetup& lists, PassObserver& observer) {
  const FileText file(fileName);
  return Scan(file, lists, observer, nullptr, nullptr);
}

std::vector<std::string> CollectTags(LineReader& reader, const TagSetup& lists, PassObserver& observer,
                                     TagCounts* counts, AttributeCounts* attributes) {
  HarvestPass pass(StartNames(lists), counts, attributes);
  std::string scratch;
  // The pieces of a line go to the pass before its end, so the observer
  // sees lines only.
  const auto next = [&](std::string_view& line) {
    while (reader.Next(line)) {
      if (!reader.LineGoesOn()) return true;
      pass.CollectTagsFromLine(PrepareLine(line, scratch), true);
    }
    return false;
  };
  RunLines(observer, next, [&](std::string_view line) { pass.CollectTagsFromLine(PrepareLine(line, scratch)); });
  return pass.Found().Names();
}

std::vector<std::string> CollectTags(const FileText& file, const TagSetup& lists, PassObserver& observer,
                                     TagCounts* counts, AttributeCounts* attributes) {
  return Scan(file, lists, observer, counts, attributes);
}

}  // namespace ombrix
