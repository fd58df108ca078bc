#include "ui/qt/editor_document.h"

#include <algorithm>

namespace ombrix::qt {

namespace {
// The edit history gives up its oldest edits beyond this many bytes, so
// editing a big page cannot double its memory.
constexpr std::size_t kUndoBytes = 32 * 1024 * 1024;
// Decoded lines kept for painting; enough for several screens.
constexpr std::size_t kDecodedLines = 2048;

bool Usable(const std::string& name) { return CharsetCodec::Open(name) != nullptr; }

// The lines of a text, split at CR LF, a lone CR or a lone LF as a file's are.
std::vector<QStringView> SplitLines(QStringView text) {
  std::vector<QStringView> parts;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) continue;
    parts.push_back(text.mid(start, i - start));
    if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  parts.push_back(text.mid(start));
  return parts;
}
}  // namespace

std::size_t EditorDocument::Edit::Bytes() const {
  std::size_t n = 0;
  for (const auto& line : before) n += line.size() + sizeof line;
  for (const auto& line : after) n += line.size() + sizeof line;
  return n;
}

EditorDocument::EditorDocument() { Reset({}); }

void EditorDocument::Reset(std::vector<std::string> lines, bool keepCharset) {
  if (lines.empty()) lines.emplace_back();
  base_ = nextState_++;  // a text never saved until marked so
  undo_.clear();
  redo_.clear();
  undoBytes_ = 0;
  whole_.reset();
  decoded_.clear();
  lengths_ = {};  // released, not only emptied
  blockStarts_ = {};
  longest_ = 0;
  for (const auto& line : lines) longest_ = std::max(longest_, line.size());
  if (!keepCharset || !codec_) {
    charset_ = DetectCharset(lines, Usable);
    codec_ = CharsetCodec::Open(charset_.name);
    if (!codec_) {
      charset_ = {"UTF-8", CharsetReason::Fallback};
      codec_ = CharsetCodec::Open(charset_.name);
    }
  }
  lines_.Assign(std::move(lines));
}

void EditorDocument::ReplaceKeepingUndo(std::vector<std::string> lines, TextPosition cursor) {
  auto whole = std::make_unique<Whole>();
  whole->lines.Swap(lines_);
  whole->state = State();
  whole->longest = longest_;
  whole->cursor = cursor;
  // Reset drops the previous replacement's text first, so at most one
  // earlier text is held beside the one shown.
  Reset(std::move(lines), true);
  whole_ = std::move(whole);
  wholeIsRedo_ = false;
}

TextPosition EditorDocument::SwapWhole() {
  lines_.Swap(whole_->lines);
  std::swap(base_, whole_->state);
  std::swap(longest_, whole_->longest);
  decoded_.clear();
  wholeIsRedo_ = !wholeIsRedo_;
  // Undone, the caret goes back where it was; redone, to the start as after the strip.
  const TextPosition cursor = wholeIsRedo_ ? whole_->cursor : TextPosition{};
  return std::min(cursor, End());
}

bool EditorDocument::ResetIn(std::vector<std::string> lines, const std::string& encoding) {
  std::unique_ptr<CharsetCodec> codec = CharsetCodec::Open(encoding);
  const bool usable = codec != nullptr;
  if (usable) {
    codec_ = std::move(codec);
    charset_ = {encoding, CharsetReason::Chosen};
  }
  Reset(std::move(lines), usable);
  return usable;
}

QString EditorDocument::LineText(std::size_t line) const {
  if (const auto found = decoded_.find(line); found != decoded_.end()) return found->second;
  if (decoded_.size() >= kDecodedLines) decoded_.clear();
  return decoded_.emplace(line, codec_->Decode(lines_[line])).first->second;
}

TextPosition EditorDocument::End() const {
  const std::size_t last = lines_.size() - 1;
  return {last, LineText(last).size()};
}

QString EditorDocument::Text(TextPosition from, TextPosition to) const {
  if (from.line == to.line) return LineText(from.line).mid(from.column, to.column - from.column);
  QString text = LineText(from.line).mid(from.column);
  for (std::size_t line = from.line + 1; line < to.line; ++line) text += QLatin1Char('\n') + LineText(line);
  text += QLatin1Char('\n') + LineText(to.line).left(to.column);
  return text;
}

TextPosition EditorDocument::Replace(TextPosition from, TextPosition to, QStringView text, bool typing) {
  const QString head = LineText(from.line).left(from.column);
  const QString tail = LineText(to.line).mid(to.column);
  const std::vector<QStringView> parts = SplitLines(text);

  Edit edit;
  edit.first = from.line;
  for (std::size_t line = from.line; line <= to.line; ++line) edit.before.emplace_back(lines_[line]);
  edit.beforeEnd = to;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    QString line = i == 0 ? head : QString();
    line.append(parts[i]);
    if (i + 1 == parts.size()) {
      // A character the charset lacks goes in as its numeric reference,
      // which the line then shows whole: the caret goes after all of it.
      edit.afterEnd = {from.line + i, codec_->Decode(codec_->Encode(line)).size()};
      line += tail;
    }
    edit.after.push_back(codec_->Encode(line));
  }
  edit.typing = typing;
  SetLines(edit.first, edit.before.size(), edit.after);
  const TextPosition end = edit.afterEnd;
  const bool continues = typing && from == to && !undo_.empty() && undo_.back().typing && undo_.back().afterEnd == from;
  Record(std::move(edit), continues);
  return end;
}

void EditorDocument::SetLines(std::size_t first, std::size_t count, const std::vector<std::string>& lines) {
  ReindexLines(first, count, lines);
  lines_.Replace(first, count, lines);
  for (const auto& line : lines) longest_ = std::max(longest_, line.size());
  // Lines below a change of line count have moved: their decoded text is stale.
  if (count == lines.size()) {
    for (std::size_t i = 0; i < count; ++i) decoded_.erase(first + i);
  } else {
    decoded_.clear();
  }
}

void EditorDocument::Record(Edit edit, bool continuesLast) {
  redo_.clear();
  // An undone replacement cannot be redone past a new edit.
  if (whole_ && wholeIsRedo_) whole_.reset();
  edit.state = nextState_++;
  // Typing goes on in the last edit, unless its text is the saved one.
  Edit* last = continuesLast && undo_.back().state != saved_ ? &undo_.back() : nullptr;
  if (last && last->after.size() == 1 && edit.before.size() == 1 && edit.after.size() == 1) {
    undoBytes_ -= last->Bytes();
    last->after = std::move(edit.after);
    last->afterEnd = edit.afterEnd;
    last->state = edit.state;
    undoBytes_ += last->Bytes();
  } else {
    undoBytes_ += edit.Bytes();
    undo_.push_back(std::move(edit));
  }
  while (!undo_.empty() && undoBytes_ > kUndoBytes) {
    // The text before a replacement lies below the edit given up: no undo reaches it now.
    whole_.reset();
    undoBytes_ -= undo_.front().Bytes();
    base_ = undo_.front().state;
    undo_.pop_front();
  }
}

TextPosition EditorDocument::Undo() {
  if (undo_.empty()) return whole_ && !wholeIsRedo_ ? SwapWhole() : TextPosition{};
  Edit edit = std::move(undo_.back());
  undo_.pop_back();
  undoBytes_ -= edit.Bytes();
  SetLines(edit.first, edit.after.size(), edit.before);
  const TextPosition end = edit.beforeEnd;
  edit.typing = false;
  redo_.push_back(std::move(edit));
  return end;
}

TextPosition EditorDocument::Redo() {
  if (whole_ && wholeIsRedo_) return SwapWhole();
  if (redo_.empty()) return {};
  Edit edit = std::move(redo_.back());
  redo_.pop_back();
  SetLines(edit.first, edit.before.size(), edit.after);
  const TextPosition end = edit.afterEnd;
  undoBytes_ += edit.Bytes();
  undo_.push_back(std::move(edit));
  return end;
}

}  // namespace ombrix::qt
