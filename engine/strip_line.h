#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_scan.h"
#include "common/scratch_buffer.h"
#include "common/tag_lists.h"
#include "common/tag_set.h"
#include "engine/tag_lookup.h"

namespace ombrix {

// What a strip pass carries from one line to the next.
struct ScanState {
  bool inComment = false;     // inside a removed comment
  bool skippingTag = false;   // inside a tag of the Remove list
  bool emptyingTag = false;   // inside a tag of the Empty list, head written
  bool inAttributes = false;  // that tag keeps some attributes: they are being read
  bool dropping = false;      // inside an element of the Drop list

  void Clear() { inComment = skippingTag = emptyingTag = inAttributes = dropping = false; }
};

// Whether an output line is blank, and so left out: empty, or one or two
// spaces.
inline bool IsBlankOutputLine(std::string_view line) noexcept {
  return line.size() <= 2 && (line.empty() || (line[0] == ' ' && (line.size() == 1 || line[1] == ' ')));
}

// The strip pass's pending text: filtered text not yet handed out, which
// the filter writes onto and cleans as it grows.
class PendingText {
 public:
  std::string_view View() const noexcept { return {data_.get(), size_}; }
  void Clear() noexcept { size_ = 0; }
  // Room for `more` bytes after the text, which is kept.
  char* Room(std::size_t more) {
    if (size_ + more > capacity_) Grow(size_ + more);
    return data_.get();
  }
  void SetSize(std::size_t size) noexcept { size_ = size; }
  // Takes away the first n bytes, handed out already.
  void DropFront(std::size_t n) noexcept;

 private:
  void Grow(std::size_t size);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0, capacity_ = 0;
};

// The line filter: drops tags of the Remove set, rewrites tags of the Empty
// list as their bare head, and drops comments when "<!--" is in the Remove
// set. It knows tags only by "<", ">", "/" and spaces; quotes mean nothing.
class LineFilter {
 public:
  // The setup's Remove, Empty and Drop lists and its kept attributes.
  explicit LineFilter(const TagSetup& setup);

  // The strip pass's scan, all in one pass over the line: prepares a
  // document line, filters it and writes the text onto `pending`, cleaning
  // it there. A ">" takes away the spaces in front of it, and with
  // `removeNbsp` the ";" that completes an "&nbsp;" of this line's text
  // takes the whole "&nbsp;" away.
  // With `goesOn` the text is a piece of a line that the next call goes on
  // with, cut where the scan carries its whole state (LineReader's pieces).
  // With `inPlace` a whole line is where a LineReader gave it, which lets
  // the scan read it there instead of a padded copy.
  void StripDocumentLine(std::string_view line, bool removeNbsp, PendingText& pending, bool goesOn = false,
                         bool inPlace = false);
  // Whether StripLines may take the next lines: no line is cut into pieces
  // at the moment and the rarer paths are not in use.
  bool CanStripLines() const noexcept { return !special_ && !midLine_; }
  // StripDocumentLine for many whole lines at once, as a LineReader's
  // NextLines gives them, each with its break, where the reader holds them.
  // Gathers the output lines onto `pending`, each followed by `lineBreak`
  // (one or two bytes); `lineStart` is where the output line in hand starts
  // there. A blank output line goes. Stops after the output line that
  // brings the pending text to `handOutAt` bytes; returns the bytes of
  // `lines` taken, whole lines.
  std::size_t StripLines(std::string_view lines, bool removeNbsp, PendingText& pending, std::size_t& lineStart,
                         std::string_view lineBreak, std::size_t handOutAt);
  // The first n bytes of the pending text were handed out and taken away.
  void PendingDropped(std::size_t n) noexcept { nbspFrom_ = nbspFrom_ > n ? nbspFrom_ - n : 0; }

  // The element of the Drop list still open, as "<NAME> opened at line N
  // is never closed"; empty when none is.
  std::string OpenElement() const;

  ScanState state;

 private:
  // The scan reads up to this far past a line's end, where it finds spaces,
  // and a block further; a line being prepared also up to kLead bytes in
  // front of it.
  static constexpr std::size_t kPadding = 10, kLead = 4;
  // Room the scan may write for a line of `len` bytes: preparing adds a
  // space to at most every third byte, and an emptied head is at most one
  // byte longer than the text it replaces.
  static constexpr std::size_t Room(std::size_t len) { return 3 * len + 2 * kPadding + kScanSlack + 64; }

  struct Name;
  template <typename Out>
  void Scan(const char* p, std::size_t len, Out& out);
  // Scan over the whole lines in [p, p + len), the last ending in its
  // break; ends each output line (LinesWriter) and stops after the line
  // that brings the output to `handOut`. Returns where it stopped.
  template <typename Out>
  std::size_t ScanLines(const char* p, std::size_t len, Out& out, const char* handOut);
  // Where the scan of a line of many starts: past the tag or comment the
  // line before left open, or past its indentation.
  template <typename Out>
  std::size_t StartLine(const char* p, std::size_t i, std::size_t len, Out& out);
  template <typename Out>
  std::size_t TagStart(const char* p, std::size_t i, std::size_t len, ScanState& s, Out& out);
  template <bool kPrepares, bool kInPlace>
  Name ReadName(const char* p, std::size_t i, std::uint8_t pair);
  template <bool kPrepares, bool kInPlace>
  Name ReadLongName(const char* p, std::size_t i);
  std::uint8_t FindLongName(const char* from, const char* to);
  static std::size_t TagEnd(const char* p, std::size_t i, std::size_t len, const Name& name);
  // The rarer paths, which read prepared lines only (strip_special.cpp).
  void AddSpecialNames(const TagSetup& setup);
  // At a tag whose name is in the Drop list or keeps attributes: starts
  // dropping its element, or writes its head and starts reading its
  // attributes, and returns where the scan goes on; or returns 0 and leaves
  // in `lists` how the tag goes instead.
  std::size_t StartSpecial(const char* p, std::size_t i, std::size_t nameEnd, ScanState& s, char*& w,
                           std::uint8_t& lists);
  template <typename Out>
  std::size_t GoOnSpecial(const char* p, std::size_t i, std::size_t len, ScanState& s, Out& out);
  // Drops from i; returns the position after the element's end tag, or len.
  std::size_t ScanDrop(const char* p, std::size_t i, std::size_t len, ScanState& s);
  // Reads attributes from i, writing the kept ones; returns the position of
  // the ">" that ends the tag, or len.
  std::size_t ScanAttributes(const char* p, std::size_t i, std::size_t len, ScanState& s, char*& w);
  void EndAttributeName(char*& w);

  // An element of the Drop list being dropped: its name in capitals, whether
  // its content is raw text, how deep its own name nests, and what the scan
  // is in.
  struct Drop {
    enum class Phase { InTag, Content, InComment } phase = Phase::InTag;
    std::string name;
    bool raw = false, ending = false;
    std::size_t depth = 0, line = 0;
  };
  // The attributes of an emptied tag that keeps some, read by HTML's rules.
  struct Attributes {
    enum class Phase { BeforeName, InName, AfterName, BeforeValue, InQuoted, InUnquoted } phase = Phase::BeforeName;
    const std::vector<std::string>* keep = nullptr;  // in capitals
    std::vector<std::string> written;                // names kept so far, in capitals
    std::string name;
    char quote = 0;
    bool kept = false;  // the attribute being read is written
  };

  TagLookup names_;
  bool removeComments_ = false;
  // Names of the Drop list or with kept attributes: lines are then
  // prepared before the scan, whose rarer paths read prepared text only.
  bool special_ = false;
  std::vector<std::pair<std::string, std::vector<std::string>>> keptAttributes_;
  Drop drop_;
  Attributes attributes_;
  std::size_t lines_ = 0;  // lines scanned, for the line an element opened at
  std::string prepared_;
  // Within a line cut into pieces: where in the pending text an "&nbsp;"
  // may begin, as the line's scan left it.
  std::size_t nbspFrom_ = 0;
  bool midLine_ = false;  // the text being scanned is a piece its line goes on from
  std::string longName_;
  ScratchBuffer line_;
};

}  // namespace ombrix
