#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/document_lines.h"
#include "common/pass_observer.h"
#include "common/tag_lists.h"
#include "common/tag_set.h"
#include "harvest/file_text.h"

namespace ombrix {

// How often a harvest met each name, by the name as it was found.
using TagCounts = std::unordered_map<std::string, std::size_t>;
// How often each tag carried each attribute: the tag's name as the harvest
// takes it, a tab, the attribute's name in small letters.
using AttributeCounts = std::unordered_map<std::string, std::size_t>;

// The scan state of one harvest, carried from line to line. The scan is
// plain text: it knows tags, "<!--" and "-->", not attributes, quotes or
// scripts, so malformed markup gives odd names rather than errors.
class HarvestPass {
 public:
  // Starts from the names of `start`; counts every name it meets in
  // `counts`, and the attributes of every start tag in `attributes`, when
  // given.
  explicit HarvestPass(const std::vector<std::string>& start = {}, TagCounts* counts = nullptr,
                       AttributeCounts* attributes = nullptr);

  // Scans one prepared line, adding the names it completes to the names
  // found. With `goesOn` the text is a piece of a line that the next call
  // goes on with, cut where LineReader cuts long lines.
  void CollectTagsFromLine(std::string_view line, bool goesOn = false);
  const TagSet& Found() const noexcept { return found_; }

  bool InTag = false;      // a tag's "<" was seen, its ">" not yet
  bool InComment = false;  // a comment's start was seen, its end not yet
  std::string TagName;     // the name taken for the open tag, if any
  std::string RawTag;      // what the open tag collected since its "<"

 private:
  void TakeName();
  void Collect(std::string_view name);
  void ClearRawTag();
  void CountAttributes();

  // RawTag as a name (letters in capitals, without spaces, "/" and ">"),
  // made from RawTag's first rawNameFrom_ characters. Each take only adds
  // what RawTag gained since, so taking the name again and again while it
  // is empty ("< / / /") stays linear.
  std::string rawName_;
  std::size_t rawNameFrom_ = 0;
  TagSet found_;
  TagCounts* counts_;
  AttributeCounts* attributes_;
  // Names already in the set, by a hash of their bytes: most names recur
  // all through a file, and a hit spares the binary search.
  std::array<std::string, 64> recent_;
  std::array<std::size_t*, 64> recentCounts_{};
  std::string line_;      // the line being scanned, padded for look-ahead
  bool midLine_ = false;  // the last text was a piece its line goes on from
};

// Reads the file and returns every tag name it uses, and "<!--" for each
// complete comment, with the names of the three lists of `lists`, in the
// Keep list's order. The observer gets "Total Lines : N" as the status text
// once the file is read, then the progress of every line and a yield point
// after every 100th; a stop it asks for ends the harvest after the line in
// hand. Fails with "Cannot open file %s" before any report.
std::vector<std::string> CollectTags(const std::string& fileName, const TagSetup& lists, PassObserver& observer);
// The same over the lines of `reader`, read as they come: memory stays
// bounded whatever the text's size, and whatever the length of its lines
// when the reader splits long lines. The observer gets no line total.
std::vector<std::string> CollectTags(LineReader& reader, const TagSetup& lists, PassObserver& observer,
                                     TagCounts* counts = nullptr, AttributeCounts* attributes = nullptr);
// The same over a text already read, counting every name in `counts` and
// every attribute in `attributes` when given.
std::vector<std::string> CollectTags(const FileText& file, const TagSetup& lists, PassObserver& observer,
                                     TagCounts* counts = nullptr, AttributeCounts* attributes = nullptr);

}  // namespace ombrix
