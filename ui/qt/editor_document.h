#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/qt/charset_codec.h"
#include "ui/qt/charset_detection.h"
#include "ui/qt/line_store.h"

namespace ombrix::qt {

// A place in the editor's text: a line, and a position in that line's
// decoded text counted in UTF-16 units.
struct TextPosition {
  std::size_t line = 0;
  qsizetype column = 0;
  friend auto operator<=>(const TextPosition&, const TextPosition&) = default;
};

// The document behind the editor: its lines as the file's bytes, in the
// charset chosen for them. The bytes are what passes and saving read; only
// the lines on screen are decoded. An edit re-encodes just the lines it
// touches, and decoding keeps every byte, so each character the user left
// alone keeps its bytes. Holding bytes rather than UTF-16 text keeps a big
// page at little more than its size in memory.
class EditorDocument {
 public:
  EditorDocument();

  // Takes over `lines` and forgets the edit history. The charset is chosen
  // afresh unless `keepCharset`: a pass's output is the same page in the
  // same charset, even when it no longer declares it.
  void Reset(std::vector<std::string> lines, bool keepCharset = false);
  // The whole text replaced by what a strip made of it: the same page, in
  // the same charset. The text before it is kept whole, not copied, so that
  // one Undo brings it back, its caret at `cursor`; the edit history starts
  // afresh after it.
  void ReplaceKeepingUndo(std::vector<std::string> lines, TextPosition cursor);
  // As Reset, with the lines shown in `encoding` as the user chose; false,
  // and the encoding detected, when the system cannot show that one.
  bool ResetIn(std::vector<std::string> lines, const std::string& encoding);

  // The lines on screen: always at least one; an empty document shows one
  // empty line.
  std::size_t LineCount() const noexcept { return lines_.size(); }
  bool IsEmpty() const noexcept { return lines_.size() == 1 && lines_[0].empty(); }
  std::string_view LineBytes(std::size_t line) const { return lines_[line]; }
  QString LineText(std::size_t line) const;
  // The byte length of the longest line, a bound for the widest one.
  std::size_t LongestLineBytes() const noexcept { return longest_; }
  const CharsetChoice& Charset() const noexcept { return charset_; }

  TextPosition End() const;

  // Places in the whole text, its lines joined by one '\n', counted in
  // UTF-16 units, as accessibility interfaces count them. The index behind
  // them, a length per line, is built on first use and kept up to date by
  // edits, so only documents a screen reader looks at pay for it.
  long long Offset(TextPosition position) const;
  TextPosition PositionAt(long long offset) const;
  long long CharacterCount() const;

  // The text between two positions in order, lines joined by '\n'.
  QString Text(TextPosition from, TextPosition to) const;
  // Replaces the text between two positions in order by `text`, split into
  // lines at each line break; returns the position after the new text.
  // Consecutive typing in one line is undone as one edit.
  TextPosition Replace(TextPosition from, TextPosition to, QStringView text, bool typing = false);

  // The text as it stands is the saved one; Modified tells whether edits,
  // undone and redone, have led away from it.
  void MarkSaved() noexcept { saved_ = State(); }
  bool Modified() const noexcept { return State() != saved_; }

  // The next place of `needle` after `from` (before it, backwards), round
  // past the document's end; its start and end. Fast on a big page: only
  // lines whose bytes may hold it are decoded.
  std::optional<std::pair<TextPosition, TextPosition>> Find(TextPosition from, const QString& needle, bool forward,
                                                            bool matchCase) const;

  bool CanUndo() const noexcept { return !undo_.empty() || (whole_ && !wholeIsRedo_); }
  bool CanRedo() const noexcept { return !redo_.empty() || (whole_ && wholeIsRedo_); }
  // Each returns where the cursor goes: the end of the text put back.
  TextPosition Undo();
  TextPosition Redo();

 private:
  // One edit: lines from `first` on went from `before` to `after`.
  struct Edit {
    std::size_t first = 0;
    std::vector<std::string> before, after;
    TextPosition beforeEnd, afterEnd;
    bool typing = false;
    std::size_t state = 0;  // names the text this edit leads to
    std::size_t Bytes() const;
  };
  void SetLines(std::size_t first, std::size_t count, const std::vector<std::string>& lines);
  // The decoded length of a line, decoding only lines above ASCII.
  std::size_t DecodedLength(std::string_view bytes) const;
  // The index of offsets: a line's start, from the start of its block.
  void IndexLines() const;
  void ReindexLines(std::size_t first, std::size_t count, const std::vector<std::string>& lines);
  long long BlockStart(std::size_t block) const;
  // Adds an edit to the history, into the last one when it continues its typing.
  void Record(Edit edit, bool continuesLast);

  // The text as it stands: the state of the last edit not undone, else
  // that of the text the history starts from.
  std::size_t State() const noexcept { return undo_.empty() ? base_ : undo_.back().state; }

  LineStore lines_;
  std::size_t nextState_ = 1;
  std::size_t base_ = 0;   // the state before the oldest edit kept
  std::size_t saved_ = 0;  // the state last marked saved
  std::unique_ptr<CharsetCodec> codec_;
  CharsetChoice charset_;
  std::size_t longest_ = 0;
  std::deque<Edit> undo_, redo_;
  std::size_t undoBytes_ = 0;
  // The other side of the last whole replacement: the text before it while
  // it can be undone, the text it made once it was undone. It sits below
  // every edit of undo_ (above every one of redo_), and trades places with
  // the text shown, as does its state with base_.
  struct Whole {
    LineStore lines;
    std::size_t state = 0;
    std::size_t longest = 0;
    TextPosition cursor;
  };
  std::unique_ptr<Whole> whole_;
  bool wholeIsRedo_ = false;
  TextPosition SwapWhole();
  mutable std::unordered_map<std::size_t, QString> decoded_;

  // Offsets: each line's decoded length, and the offsets at which blocks
  // of lines start, valid for the first `startsKnown_` blocks; empty until
  // an offset is asked for.
  mutable std::vector<std::uint32_t> lengths_;
  mutable std::vector<long long> blockStarts_;
  mutable std::size_t startsKnown_ = 0;
  mutable long long characters_ = 0;
};

}  // namespace ombrix::qt
