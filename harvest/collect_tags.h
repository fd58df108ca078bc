#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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
//
// It reads the raw bytes and prepares them as it goes (the same text
// PrepareLine gives, one character at a time), and only where a name can
// come of them: outside a tag it jumps from "<" to "<", in a comment to the
// next "-->", and through a tag whose name is taken to its next "<" or ">".
// So it holds no line and no tag: its memory is bounded whatever the input.
class HarvestPass {
 public:
  // Starts from the names of `start`; counts every name it meets in
  // `counts`, and the attributes of every start tag in `attributes`, when
  // given.
  explicit HarvestPass(const std::vector<std::string>& start = {}, TagCounts* counts = nullptr,
                       AttributeCounts* attributes = nullptr);

  // Scans one raw line (not prepared; no line break in it). With `goesOn`
  // the text is a piece of a line that the next call goes on with, cut
  // where LineReader cuts long lines.
  void CollectTagsFromLine(std::string_view line, bool goesOn = false);
  // Scans raw text in blocks: [p, end) holds bytes of any number of lines,
  // broken by CR LF, CR or LF, and the bytes from `lo` up to p stay readable
  // (the three before p are looked back at). Returns where the scan stopped:
  // end, or with `last` false up to three bytes before it, which the next
  // call must start with. `last` says that no byte follows end.
  const char* Scan(const char* lo, const char* p, const char* end, bool last);
  // Ends the text after the last Scan.
  void Finish();
  const TagSet& Found() const noexcept { return found_; }
  // The name the open tag would take now: what it collected since its "<",
  // with its letters in capitals and without spaces, "/" and ">". Held up to
  // kNameLimit bytes; a longer name is cut there.
  const std::string& PendingName() const noexcept { return name_; }

  static constexpr std::size_t kNameLimit = 1 << 20;

  bool InTag = false;      // a tag's "<" was seen, its ">" not yet
  bool InComment = false;  // a comment's start was seen, its end not yet
  std::string TagName;     // the name taken for the open tag, if any

 private:
  // One prepared character, as the scan takes it: its "<" opening aside,
  // what the tag collects, the name it takes and the tag's end.
  void Put(char c);
  // A "<" that opens: a comment when `comment`, else a tag.
  void Open(bool comment);
  bool OpenNamed(const char*& p, const char* end);
  struct QuickTag {
    std::uint64_t w[2];  // the name's bytes in capitals, then zeros
    unsigned len;
    bool open;        // a space ended the name, not a ">"
    const char* end;  // after that space or ">"
    std::string_view Name() const noexcept { return {reinterpret_cast<const char*>(w), len}; }
  };
  struct Known;
  bool QuickName(const char* p, QuickTag& tag);
  [[gnu::noinline]] void Learn(const QuickTag& tag, Known& known);
  const char* QuickRun(const char* p, const char* end);
  bool QuickOpen(const char*& p, const char* end);
  void TakeName();
  void Collect(std::string_view name);
  void ClearRawTag();
  void CloseTag();
  void AddToName(const char* p, const char* end);
  void EndComment();
  void EndLine();    // the end of a line's bytes
  void BreakLine();  // a line break read
  // Whether the state can skip bytes: outside a tag, or in a tag with a
  // name and no comment when no attributes are counted.
  bool Fast() const noexcept { return !InTag || (!InComment && !TagName.empty() && !attributes_); }
  // The raw steps that need the characters one at a time: from p, at least
  // one, while the state needs them; returns where it stopped, with
  // `starved` set when the next step needs bytes after end.
  const char* SlowSteps(const char* p, const char* end, bool last, bool& starved);
  void FeedAttribute(char c);
  void CountAttributes();
  void EndKey();

  std::string name_;        // PendingName()
  int lead_ = 0;            // how many characters collected are "<--"'s first; -1: none
  bool skipOpen_ = false;   // the next character follows an opening "<"
  bool lastSpace_ = false;  // the last prepared character of this line is a space
  bool lineStart_ = false;  // a line break was read, no byte of the next line yet

  // The attributes of the open tag, read by HTML's rules as its characters
  // arrive, counted by attribute name until its ">" gives the tag's name.
  enum class Attr : unsigned char { Off, Name, Between, Key, AfterKey, AfterEq, Quoted, Unquoted };
  Attr attr_ = Attr::Off;
  char quote_ = 0;
  bool first_ = true;  // no character of the open tag seen yet
  std::string key_;
  std::vector<std::string> keys_;  // the first keys, keyCount_ of them
  std::size_t keyCount_ = 0;
  std::unordered_map<std::string, std::size_t> tagAttributes_;
  std::string scratch_;

  TagSet found_;
  TagCounts* counts_;
  AttributeCounts* attributes_;
  // Names already in the set, by a hash of their bytes: most names recur
  // all through a file, and a hit spares the binary search.
  std::array<std::string, 64> recent_;
  std::array<std::size_t*, 64> recentCounts_{};
  // The same for the names QuickOpen takes, by their bytes as two words.
  struct Known {
    std::uint64_t w[2] = {0, 0};
    unsigned len = 0;  // 0: none
    std::size_t* count = nullptr;
  };
  std::array<Known, 64> known_{};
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
// The same over the bytes `read` gives, read in large blocks and scanned as
// they come (the text ends at its first NUL): the fastest way, with memory
// bounded whatever the input. No observer: nothing is reported.
std::vector<std::string> HarvestStream(const LineReader::Source& read, const TagSetup& lists,
                                       TagCounts* counts = nullptr, AttributeCounts* attributes = nullptr);
// The same over a text already read, counting every name in `counts` and
// every attribute in `attributes` when given.
std::vector<std::string> CollectTags(const FileText& file, const TagSetup& lists, PassObserver& observer,
                                     TagCounts* counts = nullptr, AttributeCounts* attributes = nullptr);

}  // namespace ombrix
