/*
 * Handles keyboard, mouse, context-menu and input-method input for the document editor, turning it
 * into caret moves and edits. A ShortcutOverride claims typing and the editing keys. keyPressEvent
 * then tries the move keys before the edit keys. Every move goes through MoveTo, which keeps the
 * anchor while selecting and remembers a pixel column for vertical moves. Deletions widen the
 * selection with DeleteTo and remove it with an empty Insert. Character and word steps work within
 * one line's decoded text and treat a surrogate pair plus any following combining marks as one
 * character.
 */
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <algorithm>

#include "ui/qt/document_editor.h"

namespace ombrix::qt {

namespace {
// Word steps and double-click selection stop wherever the class changes between neighbouring
// characters.
enum class CharClass { Space, Word, Other };

CharClass ClassOf(QChar c) {
  if (c.isSpace()) return CharClass::Space;
  // Underscores and combining marks count as word characters, so "foo_bar", or a letter followed
  // by its accent, is one word.
  if (c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark()) return CharClass::Word;
  return CharClass::Other;
}

// The keys the editor acts on itself rather than leave to shortcuts.
constexpr QKeySequence::StandardKey kEditKeys[] = {
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::Cut,
    QKeySequence::Copy,
    QKeySequence::Paste,
    QKeySequence::SelectAll,
    QKeySequence::Delete,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::MoveToNextChar,
    QKeySequence::MoveToPreviousChar,
    QKeySequence::MoveToNextWord,
    QKeySequence::MoveToPreviousWord,
    QKeySequence::MoveToNextLine,
    QKeySequence::MoveToPreviousLine,
    QKeySequence::MoveToNextPage,
    QKeySequence::MoveToPreviousPage,
    QKeySequence::MoveToStartOfLine,
    QKeySequence::MoveToEndOfLine,
    QKeySequence::MoveToStartOfDocument,
    QKeySequence::MoveToEndOfDocument,
    QKeySequence::SelectNextChar,
    QKeySequence::SelectPreviousChar,
    QKeySequence::SelectNextWord,
    QKeySequence::SelectPreviousWord,
    QKeySequence::SelectNextLine,
    QKeySequence::SelectPreviousLine,
    QKeySequence::SelectNextPage,
    QKeySequence::SelectPreviousPage,
    QKeySequence::SelectStartOfLine,
    QKeySequence::SelectEndOfLine,
    QKeySequence::SelectStartOfDocument,
    QKeySequence::SelectEndOfDocument,
};

// Alt with a letter is a menu's mnemonic, never text: Qt still reports the
// letter as the key's text.
bool IsTyping(const QKeyEvent* event) {
  const QString text = event->text();
  // Any Control, Meta or Alt combination is a command, never text.
  if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))) return false;
  // A tab types, but other non-printing text such as a control character does not.
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char('\t') || c.isPrint(); });
}
}  // namespace

bool DocumentEditor::event(QEvent* event) {
  // Accepting the override makes Qt deliver the key as a key press here, instead of firing a
  // shortcut bound elsewhere to the same sequence.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool mine = IsTyping(key) || std::any_of(std::begin(kEditKeys), std::end(kEditKeys),
                                                   [key](QKeySequence::StandardKey k) { return key->matches(k); });
    if (mine) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

// At a line's end this steps to the start of the next line; at the end of the last line it returns
// `from` unchanged.
TextPosition DocumentEditor::NextCharacter(TextPosition from) const {
  const QString text = document_.LineText(from.line);
  if (from.column >= text.size()) {
    if (from.line + 1 >= document_.LineCount()) return from;
    return {from.line + 1, 0};
  }
  qsizetype at = from.column + 1;
  if (text[at - 1].isHighSurrogate() && at < text.size() && text[at].isLowSurrogate()) ++at;
  while (at < text.size() && text[at].isMark()) ++at;
  return {from.line, at};
}

// At column 0 this goes to the end of the previous line, and stays put at the very start of the
// document.
TextPosition DocumentEditor::PreviousCharacter(TextPosition from) const {
  if (from.column == 0) {
    if (from.line == 0) return from;
    return {from.line - 1, document_.LineText(from.line - 1).size()};
  }
  const QString text = document_.LineText(from.line);
  qsizetype at = from.column;
  while (at > 1 && text[at - 1].isMark()) --at;
  --at;
  if (at > 0 && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate()) --at;
  return {from.line, at};
}

// This skips the run of the starting class and then any spaces: in "foo  bar" it goes from 0 to 5,
// and from 3 to 5. At a line's end it moves to the next line.
TextPosition DocumentEditor::NextWord(TextPosition from) const {
  const QString text = document_.LineText(from.line);
  if (from.column >= text.size()) return NextCharacter(from);
  qsizetype at = from.column;
  const CharClass start = ClassOf(text[at]);
  if (start != CharClass::Space)
    while (at < text.size() && ClassOf(text[at]) == start) ++at;
  while (at < text.size() && ClassOf(text[at]) == CharClass::Space) ++at;
  return {from.line, at};
}

// This skips spaces backward, then the run before them: in "foo  bar" it goes from 8 to 5, and
// from 5 to 0.
TextPosition DocumentEditor::PreviousWord(TextPosition from) const {
  if (from.column == 0) return PreviousCharacter(from);
  const QString text = document_.LineText(from.line);
  qsizetype at = from.column;
  while (at > 0 && ClassOf(text[at - 1]) == CharClass::Space) --at;
  if (at > 0) {
    const CharClass kind = ClassOf(text[at - 1]);
    while (at > 0 && ClassOf(text[at - 1]) == kind) --at;
  }
  return {from.line, at};
}

TextPosition DocumentEditor::LineMove(TextPosition from, long long lines) const {
  // The target line is clamped to the document, so a page move near either end lands on the first
  // or last line.
  const long long target = std::clamp<long long>(static_cast<long long>(from.line) + lines, 0,
                                                 static_cast<long long>(document_.LineCount()) - 1);
  // The remembered x wins over the caret's own, so passing through a short line and back returns
  // to the first column.
  const qreal x = wantedX_ >= 0 ? wantedX_ : LineLayout(from.line).X(from.column);
  const auto line = static_cast<std::size_t>(target);
  return {line, LineLayout(line).ColumnAt(x)};
}

void DocumentEditor::MoveTo(TextPosition position, bool select, bool keepColumn) {
  // The first vertical move of a series records the caret's x, and any other move forgets it (-1).
  if (keepColumn && wantedX_ < 0) wantedX_ = LineLayout(cursor_.line).X(cursor_.column);
  if (!keepColumn) wantedX_ = -1;
  const TextPosition cursorBefore = cursor_, anchorBefore = anchor_;
  cursor_ = position;
  // Without select the anchor follows the caret and the selection collapses.
  if (!select) anchor_ = position;
  EnsureCursorVisible();
  RestartBlink();
  // This receives the caret and anchor as they were before the move.
  TellMoved(cursorBefore, anchorBefore);
}

void DocumentEditor::DeleteTo(TextPosition position) {
  // With no selection, the text between `position` and the caret becomes the selection. An
  // existing selection is deleted as it is, and `position` is ignored.
  if (!HasSelection()) anchor_ = position;
  if (HasSelection()) Insert(QString());
}

bool DocumentEditor::HandleMoveKey(QKeyEvent* event) {
  struct Move {
    QKeySequence::StandardKey move, select;
    // The kind picks the case in the switch below.
    int kind;
  };
  static constexpr Move kMoves[] = {
      {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, 0},
      {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, 1},
      {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, 2},
      {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, 3},
      {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, 4},
      {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, 5},
      {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, 6},
      {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, 7},
      {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, 8},
      {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, 9},
      {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, 10},
      {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, 11},
  };
  for (const Move& m : kMoves) {
    // The Select variant is checked first, so a Shift combination extends the selection rather
    // than moving the caret.
    const bool select = event->matches(m.select);
    if (!select && !event->matches(m.move)) continue;
    // A plain left or right move out of a selection lands at its edge.
    if (!select && HasSelection() && (m.kind == 0 || m.kind == 1)) {
      MoveTo(m.kind == 0 ? std::max(anchor_, cursor_) : std::min(anchor_, cursor_), false);
      return true;
    }
    // Page moves shift both the scroll bar and the caret by the number of visible lines.
    const long long page = VisibleLines();
    switch (m.kind) {
      case 0:
        MoveTo(NextCharacter(cursor_), select);
        break;
      case 1:
        MoveTo(PreviousCharacter(cursor_), select);
        break;
      case 2:
        MoveTo(NextWord(cursor_), select);
        break;
      case 3:
        MoveTo(PreviousWord(cursor_), select);
        break;
      case 4:
        MoveTo(LineMove(cursor_, 1), select, true);
        break;
      case 5:
        MoveTo(LineMove(cursor_, -1), select, true);
        break;
      case 6:
        verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(page));
        MoveTo(LineMove(cursor_, page), select, true);
        break;
      case 7:
        verticalScrollBar()->setValue(verticalScrollBar()->value() - static_cast<int>(page));
        MoveTo(LineMove(cursor_, -page), select, true);
        break;
      case 8:
        MoveTo({cursor_.line, 0}, select);
        break;
      case 9:
        MoveTo({cursor_.line, document_.LineText(cursor_.line).size()}, select);
        break;
      case 10:
        MoveTo({}, select);
        break;
      default:
        MoveTo(document_.End(), select);
        break;
    }
    return true;
  }
  return false;
}

bool DocumentEditor::HandleEditKey(QKeyEvent* event) {
  // The standard sequences are tested before Backspace, Return and typing, so a combination like
  // Undo is never inserted as text.
  if (event->matches(QKeySequence::Undo)) {
    Undo();
  } else if (event->matches(QKeySequence::Redo)) {
    Redo();
  } else if (event->matches(QKeySequence::Cut)) {
    Cut();
  } else if (event->matches(QKeySequence::Copy)) {
    Copy();
  } else if (event->matches(QKeySequence::Paste)) {
    Paste();
  } else if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
  } else if (event->matches(QKeySequence::Delete)) {
    DeleteTo(NextCharacter(cursor_));
  } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
    DeleteTo(NextWord(cursor_));
  } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
    DeleteTo(PreviousWord(cursor_));
  } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) {
    DeleteTo(PreviousCharacter(cursor_));
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Insert(QStringLiteral("\n"));
  } else if (IsTyping(event)) {
    // The typing flag lets consecutive keystrokes merge into one undo step.
    Insert(event->text(), true);
  } else {
    return false;
  }
  return true;
}

void DocumentEditor::keyPressEvent(QKeyEvent* event) {
  // A handled key repaints the viewport. Any other key goes to the scroll area.
  if (HandleMoveKey(event) || HandleEditKey(event)) {
    event->accept();
    viewport()->update();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

QString DocumentEditor::ForPaste(QString text) const {
  // A pasted NUL or other control stays what it is; only line breaks split.
  return text.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
}

void DocumentEditor::Cut() {
  // Copying comes before deleting, so the clipboard holds the cut text. With no selection, nothing
  // changes.
  if (!HasSelection()) return;
  Copy();
  Insert(QString());
}

void DocumentEditor::Copy() const {
  if (HasSelection()) QApplication::clipboard()->setText(SelectedText());
}

void DocumentEditor::Paste() {
  const QString text = QApplication::clipboard()->text();
  // An empty clipboard makes no edit and adds no undo step.
  if (!text.isEmpty()) Insert(ForPaste(text));
}

void DocumentEditor::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  // Shift-click extends the selection from the existing anchor, and selecting_ lets a following
  // drag extend it further.
  MoveTo(PositionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
  selecting_ = true;
  viewport()->update();
}

void DocumentEditor::mouseMoveEvent(QMouseEvent* event) {
  // A drag selects only while the press began here and the left button is still held.
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return QAbstractScrollArea::mouseMoveEvent(event);
  MoveTo(PositionAt(event->position().toPoint()), true);
  viewport()->update();
}

void DocumentEditor::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) selecting_ = false;
  QAbstractScrollArea::mouseReleaseEvent(event);
}

// This selects the run of one class under the point: in "foo bar", a click at column 5 selects
// columns 4 to 7. A click at a line's end selects nothing.
void DocumentEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(event);
  const TextPosition at = PositionAt(event->position().toPoint());
  const QString text = document_.LineText(at.line);
  qsizetype from = at.column, to = at.column;
  if (at.column < text.size()) {
    const CharClass kind = ClassOf(text[at.column]);
    while (from > 0 && ClassOf(text[from - 1]) == kind) --from;
    while (to < text.size() && ClassOf(text[to]) == kind) ++to;
  }
  // The caret and anchor are set directly rather than through MoveTo, so the remembered column
  // stays and no scroll or blink restart happens.
  const TextPosition cursorBefore = cursor_, anchorBefore = anchor_;
  anchor_ = {at.line, from};
  cursor_ = {at.line, to};
  // Clearing selecting_ stops a drag after the double-click from shrinking the word selection.
  selecting_ = false;
  viewport()->update();
  TellMoved(cursorBefore, anchorBefore);
}

void DocumentEditor::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  // Each action's enabled state reflects the moment the menu opens, because exec blocks until the
  // menu closes.
  menu.addAction(tr("&Undo"), QKeySequence::Undo, this, &DocumentEditor::Undo)->setEnabled(document_.CanUndo());
  menu.addAction(tr("&Redo"), QKeySequence::Redo, this, &DocumentEditor::Redo)->setEnabled(document_.CanRedo());
  menu.addSeparator();
  menu.addAction(tr("Cu&t"), QKeySequence::Cut, this, &DocumentEditor::Cut)->setEnabled(HasSelection());
  menu.addAction(tr("&Copy"), QKeySequence::Copy, this, &DocumentEditor::Copy)->setEnabled(HasSelection());
  menu.addAction(tr("&Paste"), QKeySequence::Paste, this, &DocumentEditor::Paste)
      ->setEnabled(!QApplication::clipboard()->text().isEmpty());
  menu.addAction(tr("Delete"), QKeySequence::Delete, this, [this] { Insert(QString()); })->setEnabled(HasSelection());
  menu.addSeparator();
  menu.addAction(tr("Select All"), QKeySequence::SelectAll, this, &DocumentEditor::SelectAll);
  for (QAction* action : menu.actions()) action->setShortcutVisibleInContextMenu(true);
  menu.exec(event->globalPos());
}

void DocumentEditor::inputMethodEvent(QInputMethodEvent* event) {
  // Only committed text is inserted, as typing. Preedit text is not shown.
  if (!event->commitString().isEmpty()) Insert(event->commitString(), true);
  event->accept();
}

QVariant DocumentEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      return CursorRect();
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      return static_cast<int>(cursor_.column);
    case Qt::ImAnchorPosition:
      // Offsets are columns within the caret's line. An anchor on another line is reported as the
      // caret's column, so the input method sees no selection.
      return static_cast<int>(anchor_.line == cursor_.line ? anchor_.column : cursor_.column);
    case Qt::ImSurroundingText:
      return document_.LineText(cursor_.line);
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine | Qt::ImhNoPredictiveText);
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

}  // namespace ombrix::qt
