#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/document_lines.h"
#include "common/error.h"
#include "common/tag_set.h"
#include "engine/strip_line.h"

namespace ombrix {

// A pass that read its whole input while an element of the Drop list was
// still open: it would have dropped the rest of the document. The text says
// which element and where it opened; what came before it was handed out.
class UnclosedElement : public Error {
 public:
  using Error::Error;
};

// One strip pass over a stream of document lines. It prepares each line,
// filters it, optionally drops "&nbsp;", joins the lines that one emptied tag
// spans, and hands out cleaned output lines. Only the pending text is held,
// so a file of any size streams through in memory bounded by its lines.
class StripPass {
 public:
  // By the setup's Remove, Empty and Drop lists and its kept attributes,
  // which the filter copies.
  // A line cut into pieces has its output handed out in parts once the
  // pending text reaches `handOutAt` bytes.
  explicit StripPass(const TagSetup& setup, std::size_t handOutAt = 64 * 1024);
  StripPass(const StripPass&) = delete;
  StripPass& operator=(const StripPass&) = delete;

  // Takes the next document line. Returns true when it completes an output
  // line, which `out` then views until the next call. `from`, when given,
  // is the LineReader that gave the line, where the pass then reads it.
  bool Feed(std::string_view line, bool removeNbsp, std::string_view& out, const LineReader* from = nullptr) {
    Settle();
    filter_.StripDocumentLine(line, removeNbsp, pending_, false, from != nullptr);
    if (!lineBreak_.empty()) return !filter_.state.emptyingTag && GatherLine(out);
    return !filter_.state.emptyingTag && EmitPending(out);
  }
  // From now on, output lines are handed out with `lineBreak` (CR and LF
  // bytes) after each, several at once: Feed returns true once they reach
  // `handOutAt` bytes, and then `out` views them. A pass that hands out
  // text a line at a time costs more per line than its scan.
  void GatherLines(std::string_view lineBreak) { lineBreak_.assign(lineBreak); }
  // Whether FeedLines takes lines now: output lines are gathered and handed
  // out in bulk, none is partly handed out, and the filter takes them.
  bool TakesLines() const noexcept {
    return !lineBreak_.empty() && handOutAt_ != 0 && !partial_ && filter_.CanStripLines();
  }
  // Feed for the whole lines a LineReader's NextLines gave, each with its
  // break, when TakesLines(): hands every gathered output text to
  // `write(bytes)` as Feed would return it.
  template <typename Write>
  void FeedLines(std::string_view lines, bool removeNbsp, Write&& write) {
    while (!lines.empty()) {
      Settle();
      lines.remove_prefix(filter_.StripLines(lines, removeNbsp, pending_, lineStart_, lineBreak_, handOutAt_));
      std::string_view out;
      if (!filter_.state.emptyingTag && pending_.View().size() >= handOutAt_ && HandOutGathered(out)) write(out);
    }
  }
  // Takes a piece of a document line that the next Feed or FeedPiece goes
  // on with, cut where LineReader cuts long lines. Returns true when the
  // pending text has grown long enough to hand out all but its last bytes,
  // which `out` then views until the next call: the start of an output
  // line, whose rest and end come later. So a line of any length streams
  // through in bounded memory.
  bool FeedPiece(std::string_view piece, bool removeNbsp, std::string_view& out) {
    Settle();
    filter_.StripDocumentLine(piece, removeNbsp, pending_, true);
    const std::string_view text = pending_.View();
    if (text.size() < handOutAt_ + kKeep) return false;
    // The scan goes back over at most a space and an "&nbsp;" it wrote.
    handedOut_ = text.size() - kKeep;
    // Lines gathered before the one in hand stay under handOutAt bytes, so
    // what goes always reaches into it.
    partial_ = true;
    out = text.substr(0, handedOut_);
    return true;
  }
  // Ends the pass: the text of an emptied tag still open after the last
  // line is cleaned like any line and, unless blank, becomes the last
  // output line. Returns true when it does; `out` then views it.
  bool Finish(std::string_view& out) {
    Settle();
    if (!lineBreak_.empty()) {
      EndGatheredLine();
      return HandOutGathered(out);
    }
    return EmitPending(out);
  }

  const ScanState& State() const noexcept { return filter_.state; }
  // After the last line: the element of the Drop list that was never
  // closed, as "<NAME> opened at line N is never closed", or empty.
  std::string OpenElement() const { return filter_.OpenElement(); }
  // Throws UnclosedElement when an element is still open.
  void CheckClosed() const {
    if (filter_.state.dropping) throw UnclosedElement(filter_.OpenElement());
  }
  // Text held back while an emptied tag is still open, already cleaned as
  // far as its lines go.
  std::string_view PendingLine() const noexcept {
    return emitted_ ? std::string_view() : pending_.View().substr(handedOut_);
  }

 private:
  // Hands out the pending text as one output line; false when it is blank,
  // as a text of one or two spaces is too.
  static constexpr std::size_t kKeep = 16;

  // Takes away the text the last call handed out.
  void Settle() noexcept {
    if (emitted_) {
      pending_.Clear();
      emitted_ = false;
      lineStart_ = 0;
    } else if (handedOut_ != 0) {
      pending_.DropFront(handedOut_);
      filter_.PendingDropped(handedOut_);
      lineStart_ = lineStart_ > handedOut_ ? lineStart_ - handedOut_ : 0;
      handedOut_ = 0;
    }
  }
  // Ends the output line being gathered: a blank one goes, unless its start
  // was handed out; any other gets its line break.
  void EndGatheredLine() {
    const std::string_view line = pending_.View().substr(lineStart_);
    if (partial_) {
      partial_ = false;
    } else if (IsBlankOutputLine(line)) {
      pending_.SetSize(lineStart_);
      return;
    }
    // A break is a byte or two: copied so, not by a call.
    const std::size_t size = pending_.View().size(), n = lineBreak_.size();
    char* const end = pending_.Room(n) + size;
    for (std::size_t k = 0; k < n; ++k) end[k] = lineBreak_[k];
    pending_.SetSize(size + n);
    lineStart_ = size + n;
  }
  bool HandOutGathered(std::string_view& out) {
    if (pending_.View().empty()) return false;
    out = pending_.View();
    emitted_ = true;
    return true;
  }
  bool GatherLine(std::string_view& out) {
    EndGatheredLine();
    return pending_.View().size() >= handOutAt_ && HandOutGathered(out);
  }
  // Hands out the pending text as one output line; false when it is blank,
  // as a text of one or two spaces is too, unless its start was handed out.
  bool EmitPending(std::string_view& out) {
    const std::string_view text = pending_.View();
    if (partial_) {
      partial_ = false;
      emitted_ = true;
      out = text;
      return true;
    }
    if (text.empty()) return false;
    emitted_ = true;  // the pending text is consumed either way
    if (IsBlankOutputLine(text)) return false;
    out = text;
    return true;
  }

  LineFilter filter_;
  PendingText pending_;
  bool emitted_ = false;  // the pending text is the line last handed out
  std::size_t handOutAt_;
  bool partial_ = false;       // the output line in hand was partly handed out
  std::size_t handedOut_ = 0;  // bytes of it the last call handed out
  std::string lineBreak_;       // empty unless output lines are gathered
  std::size_t lineStart_ = 0;   // where the line in hand starts in the pending text
};

}  // namespace ombrix
