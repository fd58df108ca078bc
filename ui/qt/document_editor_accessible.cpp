/*
 * Lets screen readers read and edit the editor through Qt's accessibility framework, and sends
 * them the editor's changes. A factory installed once builds a DocumentEditorAccessible for each
 * editor; it answers text, selection, caret, boundary and geometry queries in character offsets,
 * converted through the document's Offset and PositionAt, and edits through the editor's SetCursor
 * and Insert. The second half is the editor's own telling: BeforeEdit records the removed text
 * before an edit, TellEdited sends the insert, remove or update and a caret event after it, and
 * TellReplaced and TellMoved send caret and selection events. Every event goes to an optional
 * observer before Qt; Listening gates all this work.
 */
#include "ui/qt/document_editor_accessible.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <climits>

#include "ui/qt/text_codec.h"

namespace ombrix::qt {

namespace {
// An edit whose removed or inserted text is longer is told without it: a
// screen reader speaks a few words of it at most, and a whole page would
// cross to it as one message.
constexpr long long kToldText = 64 * 1024;
// How far on either side of an offset its word or sentence is looked for.
constexpr qsizetype kBoundaryReach = 1024;

// Qt's offsets are ints: negatives become 0 and anything past INT_MAX becomes INT_MAX.
int ToInt(long long n) { return static_cast<int>(std::clamp<long long>(n, 0, INT_MAX)); }

// Byte escapes are lone surrogates, which the screen reader's side cannot
// carry; each reads as U+FFFD, one unit for one, so offsets hold.
QString Readable(QString text) {
  // Replaced in place, one unit for one, so the length and offsets stay the same.
  for (qsizetype i = 0; i < text.size(); ++i)
    if (IsByteEscape(text, i)) text[i] = QChar(QChar::ReplacementCharacter);
  return text;
}

DocumentEditorAccessible::Observer& TheObserver() {
  // One observer for every editor, built on first use.
  static DocumentEditorAccessible::Observer observer;
  return observer;
}

// Whether anyone hears what the editor tells: worth the offsets it costs.
bool Listening() { return QAccessible::isActive() || TheObserver(); }

void Tell(QAccessibleEvent& event) {
  // The observer sees each event before Qt dispatches it.
  if (TheObserver()) TheObserver()(event);
  QAccessible::updateAccessibility(&event);
}

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  // Qt passes the class name as registered by Q_OBJECT, namespace included; the static_cast relies
  // on that match.
  if (className == QLatin1String("ombrix::qt::DocumentEditor") && object && object->isWidgetType())
    return new DocumentEditorAccessible(static_cast<DocumentEditor*>(object));
  return nullptr;
}
}  // namespace

DocumentEditorAccessible::DocumentEditorAccessible(DocumentEditor* editor)
    : QAccessibleWidget(editor, QAccessible::EditableText) {}

void DocumentEditorAccessible::Install() {
  // The static's initializer runs once per process, so the factory is installed once however many
  // editors are built.
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

// Replaces any earlier observer; one that tests false stops the observing.
void DocumentEditorAccessible::Observe(Observer observer) { TheObserver() = std::move(observer); }

void* DocumentEditorAccessible::interface_cast(QAccessible::InterfaceType type) {
  // Each cast yields the matching base subobject's address, which differs from `this` under
  // multiple inheritance.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State DocumentEditorAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  // Always set, whatever the widget's own state says.
  state.editable = true;
  state.multiLine = true;
  state.selectableText = true;
  return state;
}

QString DocumentEditorAccessible::text(QAccessible::Text t) const {
  // The text itself is read through the text interface, a piece at a time.
  return QAccessibleWidget::text(t);
}

// Offsets past INT_MAX all read as INT_MAX.
int DocumentEditorAccessible::Offset(TextPosition position) const { return ToInt(Document().Offset(position)); }

TextPosition DocumentEditorAccessible::Position(int offset) const { return Document().PositionAt(offset); }

void DocumentEditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  // There is at most one selection, index 0, and none while it is empty.
  if (selectionIndex != 0 || !Editor()->HasSelection()) return;
  *startOffset = Offset(std::min(Editor()->Anchor(), Editor()->Cursor()));
  *endOffset = Offset(std::max(Editor()->Anchor(), Editor()->Cursor()));
}

int DocumentEditorAccessible::selectionCount() const { return Editor()->HasSelection() ? 1 : 0; }

void DocumentEditorAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void DocumentEditorAccessible::removeSelection(int selectionIndex) {
  // Setting the caret without keeping the anchor collapses the selection onto it.
  if (selectionIndex == 0) Editor()->SetCursor(Editor()->Cursor());
}

void DocumentEditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  // The start becomes the anchor and the caret moves to the end, so start > end gives a selection
  // running backward.
  Editor()->SetCursor(Position(startOffset));
  Editor()->SetCursor(Position(endOffset), true);
}

int DocumentEditorAccessible::cursorPosition() const { return Offset(Editor()->Cursor()); }

void DocumentEditorAccessible::setCursorPosition(int position) { Editor()->SetCursor(Position(position)); }

QString DocumentEditorAccessible::text(int startOffset, int endOffset) const {
  // A reversed range reads as empty.
  if (endOffset < startOffset) return QString();
  return Readable(Document().Text(Position(startOffset), Position(endOffset)));
}

int DocumentEditorAccessible::characterCount() const { return ToInt(Document().CharacterCount()); }

std::pair<int, int> DocumentEditorAccessible::Piece(int offset, QAccessible::TextBoundaryType boundary) const {
  const int count = characterCount();
  // Out-of-range offsets clamp into 0..count.
  offset = std::clamp(offset, 0, count);
  if (boundary == QAccessible::NoBoundary) return {0, count};
  const TextPosition at = Position(offset);
  const QString line = Document().LineText(at.line);
  const int lineStart = offset - static_cast<int>(at.column);
  const bool lastLine = at.line + 1 == Document().LineCount();
  const int lineEnd = lineStart + static_cast<int>(line.size()) + (lastLine ? 0 : 1);  // after its break
  if (boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary) return {lineStart, lineEnd};
  // Characters, words and sentences end at a line's end: the break stands alone.
  if (at.column == line.size()) return {offset, lastLine ? offset : offset + 1};
  if (boundary == QAccessible::CharBoundary) {
    const auto c = static_cast<qsizetype>(at.column);
    // A surrogate pair is returned whole: an offset on its low half gives offset - 1 to offset +
    // 1.
    if (line[c].isLowSurrogate() && c > 0 && line[c - 1].isHighSurrogate()) return {offset - 1, offset + 1};
    if (line[c].isHighSurrogate() && c + 1 < line.size() && line[c + 1].isLowSurrogate()) return {offset, offset + 2};
    return {offset, offset + 1};
  }
  // Words and sentences are looked for near the offset only, so a page
  // that is one long line costs no more than a short one.
  const qsizetype from = std::max<qsizetype>(0, at.column - kBoundaryReach);
  const QString near = line.mid(from, at.column + kBoundaryReach - from);
  QTextBoundaryFinder finder(
      boundary == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence, near);
  const qsizetype column = at.column - from;
  finder.setPosition(column);
  // Off a boundary, the start is the previous one, or the window's start when none is found.
  const qsizetype start = finder.isAtBoundary() ? column : std::max<qsizetype>(0, finder.toPreviousBoundary());
  finder.setPosition(column);
  qsizetype end = finder.toNextBoundary();
  // No next boundary means the piece runs to the window's end.
  if (end < 0) end = near.size();
  // Window positions go back to document offsets through the window's start and the line's start.
  return {lineStart + static_cast<int>(from + start), lineStart + static_cast<int>(from + end)};
}

QString DocumentEditorAccessible::Answer(std::pair<int, int> piece, int* startOffset, int* endOffset) const {
  *startOffset = piece.first;
  *endOffset = piece.second;
  // Fills both out-parameters and returns the piece's readable text.
  return text(piece.first, piece.second);
}

QString DocumentEditorAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                               int* endOffset) const {
  return Answer(Piece(offset, boundaryType), startOffset, endOffset);
}

QString DocumentEditorAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                   int* startOffset, int* endOffset) const {
  const std::pair<int, int> at = Piece(offset, boundaryType);
  // Nothing comes before the first piece, nor before the whole text.
  if (at.first == 0 || boundaryType == QAccessible::NoBoundary) return Answer({0, 0}, startOffset, endOffset);
  // The piece holding the character just before this one: a word at 10..15 leads to Piece(9).
  return Answer(Piece(at.first - 1, boundaryType), startOffset, endOffset);
}

QString DocumentEditorAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                  int* startOffset, int* endOffset) const {
  const int count = characterCount();
  const std::pair<int, int> at = Piece(offset, boundaryType);
  // Nothing comes after the last piece, nor after the whole text; the answer is empty at the end.
  if (at.second >= count || boundaryType == QAccessible::NoBoundary)
    return Answer({count, count}, startOffset, endOffset);
  return Answer(Piece(at.second, boundaryType), startOffset, endOffset);
}

QRect DocumentEditorAccessible::characterRect(int offset) const {
  DocumentEditor* editor = Editor();
  const TextPosition at = Position(offset);
  EditorLineLayout& layout = editor->LineLayout(at.line);
  const QPointF origin = editor->Origin(at.line);
  const qreal left = layout.X(at.column);
  // A line's end has no next character, so it gets one average character's width.
  const qreal right = at.column < Document().LineText(at.line).size()
                          ? layout.X(at.column + 1)
                          : left + QFontMetrics(editor->font()).averageCharWidth();
  const QRect inViewport(QPoint(static_cast<int>(origin.x() + left), static_cast<int>(origin.y())),
                         QSize(std::max(1, static_cast<int>(right - left)), editor->LineHeight()));
  // Qt wants screen coordinates, so the viewport rectangle is mapped to global ones.
  return QRect(editor->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
}

int DocumentEditorAccessible::offsetAtPoint(const QPoint& point) const {
  DocumentEditor* editor = Editor();
  const QPoint inViewport = editor->viewport()->mapFromGlobal(point);
  // Points outside the viewport answer -1.
  if (!editor->viewport()->rect().contains(inViewport)) return -1;
  return Offset(editor->PositionAt(inViewport));
}

void DocumentEditorAccessible::scrollToSubstring(int startIndex, int endIndex) {
  // End first, then start: when the range is longer than the view, the start is what stays on
  // screen.
  Editor()->EnsureVisible(Position(endIndex));
  Editor()->EnsureVisible(Position(startIndex));
  Editor()->viewport()->update();
}

// The whole text is one run with no attributes.
QString DocumentEditorAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  // Plain text: no run of it differs from another.
  (void)offset;
  *startOffset = 0;
  *endOffset = characterCount();
  return QString();
}

void DocumentEditorAccessible::deleteText(int startOffset, int endOffset) {
  replaceText(startOffset, endOffset, QString());
}

void DocumentEditorAccessible::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

void DocumentEditorAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  // Goes through a selection and Insert, so the edit is undone, signalled and told like typing.
  Editor()->SetCursor(Position(startOffset));
  Editor()->SetCursor(Position(endOffset), true);
  Editor()->Insert(text);
}

// What the editor tells a listening screen reader.

DocumentEditor::EditNote DocumentEditor::BeforeEdit(TextPosition from, TextPosition to) const {
  EditNote note;
  // When nobody listens, no offsets are computed.
  if (!Listening()) return note;
  note.start = document_.Offset(from);
  // A longer removal leaves told false, so only the caret will be told.
  if (document_.Offset(to) - note.start > kToldText) return note;
  note.told = true;
  note.removed = Readable(document_.Text(from, to));
  return note;
}

void DocumentEditor::TellEdited(const EditNote& note) {
  if (!Listening()) return;
  const long long end = document_.Offset(cursor_);
  // Insert leaves the caret after the inserted text, so end - start is its length; both removed
  // and inserted text must be within the limit.
  if (note.told && end - note.start <= kToldText) {
    const int start = ToInt(note.start);
    const QString inserted = Readable(document_.Text(document_.PositionAt(note.start), cursor_));
    // Typing "a" with no selection removes nothing and sends an insert event of "a"; deleting
    // sends a remove, and replacing a selection sends an update.
    if (note.removed.isEmpty()) {
      QAccessibleTextInsertEvent event(this, start, inserted);
      Tell(event);
    } else if (inserted.isEmpty()) {
      QAccessibleTextRemoveEvent event(this, start, note.removed);
      Tell(event);
    } else {
      QAccessibleTextUpdateEvent event(this, start, note.removed, inserted);
      Tell(event);
    }
  }
  // The caret event is sent after every edit, long ones included.
  QAccessibleTextCursorEvent moved(this, ToInt(end));
  Tell(moved);
}

void DocumentEditor::TellReplaced() {
  if (!Listening()) return;
  QAccessibleTextCursorEvent moved(this, ToInt(document_.Offset(cursor_)));
  Tell(moved);
}

void DocumentEditor::TellMoved(TextPosition cursorBefore, TextPosition anchorBefore) {
  if (!Listening()) return;
  const auto selection = [](TextPosition anchor, TextPosition cursor) {
    using Range = std::pair<TextPosition, TextPosition>;
    // Every collapsed selection maps to the same default pair, so moving a bare caret is not a
    // selection change.
    return anchor == cursor ? Range() : Range(std::min(anchor, cursor), std::max(anchor, cursor));
  };
  const auto now = selection(anchor_, cursor_);
  // A cleared selection is sent as the offsets of the default positions.
  if (now != selection(anchorBefore, cursorBefore)) {
    QAccessibleTextSelectionEvent selected(this, ToInt(document_.Offset(now.first)),
                                           ToInt(document_.Offset(now.second)));
    selected.setCursorPosition(ToInt(document_.Offset(cursor_)));
    Tell(selected);
  }
  // The caret event is sent only when the caret moved.
  if (cursor_ != cursorBefore) {
    QAccessibleTextCursorEvent moved(this, ToInt(document_.Offset(cursor_)));
    Tell(moved);
  }
}

}  // namespace ombrix::qt
