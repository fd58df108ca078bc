/*
 * Implements the editor widget: scrolling, painting, the caret's blink, focus, and replacing the
 * whole text. The lines live in an EditorDocument; each line that is painted or measured is laid
 * out on demand into an EditorLineLayout cached in layouts_ by line number. The vertical scroll
 * bar's value is the first shown line and the horizontal one's a pixel offset. Edits go through
 * Insert, Undo and Redo into Changed, which drops the cache, resizes the scroll bars, brings the
 * caret into view, restarts the blink and emits signals; whole-text replacements go through
 * Replaced instead. Screen reader notes bracket each edit: BeforeEdit before the change,
 * TellEdited after it.
 */
#include "ui/qt/document_editor.h"

#include "ui/qt/document_editor_accessible.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>

namespace ombrix::qt {

namespace {
// Laid-out lines kept beyond the ones on screen, for scrolling back.
constexpr std::size_t kKeptLayouts = 512;
// Pixels between the viewport's left edge and column 0; Origin, EnsureVisible and the scroll width
// all add it.
constexpr int kLeftMargin = 2;
}  // namespace

DocumentEditor::DocumentEditor(QWidget* parent) : QAbstractScrollArea(parent) {
  // First: the settings below may already make Qt look for an interface.
  DocumentEditorAccessible::Install();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setAccessibleName(tr("Document"));
  // Gives the scroll bars ranges for the document as constructed, before anything is shown.
  UpdateScrollBars();
}

DocumentEditor::~DocumentEditor() = default;

void DocumentEditor::SetLines(std::vector<std::string> lines, bool keepCharset) {
  // Cached layouts hold the old lines' text under their line numbers, so they must go before the
  // lines change.
  ForgetLayouts();
  document_.Reset(std::move(lines), keepCharset);
  Replaced();
}

void DocumentEditor::SetStrippedLines(std::vector<std::string> lines) {
  ForgetLayouts();
  // The caret before the strip is handed to the document before Replaced moves it to the start.
  document_.ReplaceKeepingUndo(std::move(lines), cursor_);
  Replaced();
}

bool DocumentEditor::SetLinesIn(std::vector<std::string> lines, const std::string& encoding) {
  ForgetLayouts();
  // Passes ResetIn's result back to the caller.
  const bool shown = document_.ResetIn(std::move(lines), encoding);
  Replaced();
  return shown;
}

void DocumentEditor::Replaced() {
  // Both caret and anchor go to the default position, which clears any selection; -1 means no
  // remembered column for up and down moves.
  cursor_ = anchor_ = {};
  wantedX_ = -1;
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  UpdateScrollBars();
  viewport()->update();
  TellReplaced();
  emit linesChanged();
}

QString DocumentEditor::Text() const { return document_.Text({}, document_.End()); }

QString DocumentEditor::SelectedText() const {
  return document_.Text(std::min(anchor_, cursor_), std::max(anchor_, cursor_));
}

void DocumentEditor::SetCursor(TextPosition position, bool keepAnchor) { MoveTo(position, keepAnchor); }

void DocumentEditor::Insert(const QString& text, bool typing) {
  // Line count before the edit lets Changed decide whether to emit linesChanged.
  const std::size_t before = document_.LineCount();
  const TextPosition from = std::min(anchor_, cursor_), to = std::max(anchor_, cursor_);
  // Must run before Replace: it reads the offset and the text about to be removed.
  const EditNote note = BeforeEdit(from, to);
  // Replace returns the position after the inserted text; caret and anchor collapse there.
  cursor_ = anchor_ = document_.Replace(from, to, text, typing);
  Changed(before);
  TellEdited(note);
}

void DocumentEditor::Undo() {
  // Nothing to undo means nothing happens and no signal is sent.
  if (!document_.CanUndo()) return;
  const std::size_t before = document_.LineCount();
  cursor_ = anchor_ = document_.Undo();
  Changed(before);
  TellReplaced();
}

void DocumentEditor::Redo() {
  if (!document_.CanRedo()) return;
  const std::size_t before = document_.LineCount();
  cursor_ = anchor_ = document_.Redo();
  Changed(before);
  TellReplaced();
}

void DocumentEditor::SelectAll() {
  // Kept so TellMoved can compare the old selection with the new one.
  const TextPosition cursorBefore = cursor_, anchorBefore = anchor_;
  anchor_ = {};
  cursor_ = document_.End();
  viewport()->update();
  TellMoved(cursorBefore, anchorBefore);
}

void DocumentEditor::Changed(std::size_t linesBefore) {
  // The cache is dropped first because UpdateScrollBars reads the cached widths and
  // EnsureCursorVisible lays out the caret's line.
  ForgetLayouts();
  wantedX_ = -1;
  UpdateScrollBars();
  EnsureCursorVisible();
  RestartBlink();
  viewport()->update();
  emit edited();
  // edited fires on every change, linesChanged only when the count moved.
  if (document_.LineCount() != linesBefore) emit linesChanged();
}

void DocumentEditor::ForgetLayouts() { layouts_.clear(); }

// The cache is mutable, so const methods can lay lines out. A returned reference stays valid only
// until a later call clears the map, here or in ForgetLayouts.
EditorLineLayout& DocumentEditor::LineLayout(std::size_t line) const {
  if (const auto found = layouts_.find(line); found != layouts_.end()) return *found->second;
  // A full cache is emptied as a whole rather than one entry evicted.
  if (layouts_.size() >= kKeptLayouts) layouts_.clear();
  auto layout = std::make_unique<EditorLineLayout>(document_.LineText(line), font(), palette());
  return *layouts_.emplace(line, std::move(layout)).first->second;
}

// At least 1, so the divisions by LineHeight never divide by zero.
int DocumentEditor::LineHeight() const { return std::max(1, QFontMetrics(font()).lineSpacing()); }

// Counts whole lines only: a 100-pixel viewport with 18-pixel lines gives 5.
int DocumentEditor::VisibleLines() const { return std::max(1, viewport()->height() / LineHeight()); }

std::size_t DocumentEditor::FirstLine() const { return static_cast<std::size_t>(verticalScrollBar()->value()); }

QPointF DocumentEditor::Origin(std::size_t line) const {
  const auto row = static_cast<long long>(line) - static_cast<long long>(FirstLine());
  return {static_cast<qreal>(kLeftMargin - horizontalScrollBar()->value()), static_cast<qreal>(row * LineHeight())};
}

void DocumentEditor::UpdateScrollBars() {
  const int lines = static_cast<int>(std::min<std::size_t>(document_.LineCount(), INT_MAX));
  QScrollBar* vertical = verticalScrollBar();
  // The last page ends on the last line: 100 lines with 20 visible give a range of 0 to 80.
  vertical->setRange(0, std::max(0, lines - VisibleLines()));
  vertical->setPageStep(VisibleLines());
  vertical->setSingleStep(1);

  // The widest line is not known without laying every line out; its bytes
  // bound it closely enough, and the lines on screen are measured.
  const QFontMetricsF metrics(font());
  // An 80-byte line with a 7-pixel '0' estimates 560 pixels; the loop raises the estimate to any
  // wider measured layout.
  qreal width = static_cast<qreal>(document_.LongestLineBytes()) * metrics.horizontalAdvance(QLatin1Char('0'));
  for (const auto& [line, layout] : layouts_) width = std::max(width, layout->Width());
  // Adds both margins plus one average character of room for the caret, capped at 2^30 before the
  // conversion to int.
  const int total = static_cast<int>(std::min<qreal>(width + 2 * kLeftMargin + metrics.averageCharWidth(), 1 << 30));
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, std::max(0, total - viewport()->width()));
  horizontal->setPageStep(viewport()->width());
  horizontal->setSingleStep(std::max(1, static_cast<int>(metrics.averageCharWidth())));
}

void DocumentEditor::EnsureVisible(TextPosition position) {
  QScrollBar* vertical = verticalScrollBar();
  const auto line = static_cast<long long>(position.line);
  if (line < vertical->value()) vertical->setValue(static_cast<int>(line));
  if (line >= vertical->value() + VisibleLines()) vertical->setValue(static_cast<int>(line - VisibleLines() + 1));

  QScrollBar* horizontal = horizontalScrollBar();
  // x is in content pixels, before the horizontal scroll is taken off.
  const qreal x = LineLayout(position.line).X(position.column) + kLeftMargin;
  const int margin = QFontMetrics(font()).averageCharWidth() * 4;
  // The range is only an estimate, so it is raised when the measured x lies beyond it, letting the
  // value reach x.
  if (x > horizontal->maximum() + viewport()->width()) horizontal->setMaximum(static_cast<int>(x) + margin);
  // Scrolling left leaves four average characters of room before the caret.
  if (x < horizontal->value()) horizontal->setValue(std::max(0, static_cast<int>(x) - margin));
  if (x > horizontal->value() + viewport()->width() - kLeftMargin)
    horizontal->setValue(static_cast<int>(x) - viewport()->width() + margin);
}

QRect DocumentEditor::CursorRect() const {
  const QPointF origin = Origin(cursor_.line);
  const qreal x = origin.x() + LineLayout(cursor_.line).X(cursor_.column);
  // Two pixels wide, so the repaint in timerEvent covers the one-pixel caret even when x falls
  // between pixels.
  return QRect(static_cast<int>(std::floor(x)), static_cast<int>(origin.y()), 2, LineHeight());
}

TextPosition DocumentEditor::PositionAt(QPoint point) const {
  // Rounds toward minus infinity for points above the viewport: y = -1 gives row -1 and y = -17
  // with height 16 gives -2, where plain division would give 0 and -1.
  const long long row = point.y() < 0 ? -1 - (-point.y() - 1) / LineHeight() : point.y() / LineHeight();
  // Rows above or below the document clamp to its first or last line.
  const long long line = std::clamp<long long>(static_cast<long long>(FirstLine()) + row, 0,
                                               static_cast<long long>(document_.LineCount()) - 1);
  const auto at = static_cast<std::size_t>(line);
  return {at, LineLayout(at).ColumnAt(point.x() - Origin(at).x())};
}

void DocumentEditor::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Text));
  const TextPosition from = std::min(anchor_, cursor_), to = std::max(anchor_, cursor_);
  QTextCharFormat selected;
  selected.setBackground(palette().brush(QPalette::Highlight));
  selected.setForeground(palette().brush(QPalette::HighlightedText));
  const int height = LineHeight();
  // One extra line paints the partly visible row at the bottom.
  const std::size_t last = std::min(document_.LineCount(), FirstLine() + static_cast<std::size_t>(VisibleLines()) + 1);
  for (std::size_t line = FirstLine(); line < last; ++line) {
    EditorLineLayout& layout = LineLayout(line);
    const QPointF origin = Origin(line);
    QList<QTextLayout::FormatRange> selections;
    if (from != to && line >= from.line && line <= to.line) {
      // Document columns go through ShownPosition before they index the layout's text.
      const int start = line == from.line ? layout.ShownPosition(from.column) : 0;
      // Lines inside the selection are selected to the end of their laid-out text.
      const int end = line == to.line ? layout.ShownPosition(to.column) : layout.Layout().text().size();
      selections.append({start, end - start, selected});
      // A selected line break shows as a little selected room at the end.
      if (line < to.line)
        painter.fillRect(
            QRectF(origin.x() + layout.Width(), origin.y(), QFontMetrics(font()).averageCharWidth(), height),
            palette().brush(QPalette::Highlight));
    }
    layout.Layout().draw(&painter, origin, selections);
  }
  // The caret is drawn only with focus, when enabled, in the blink's shown phase and on a painted
  // line.
  if (hasFocus() && isEnabled() && cursorShown_ && cursor_.line >= FirstLine() && cursor_.line < last)
    painter.fillRect(QRect(CursorRect().topLeft(), QSize(1, height)), palette().color(QPalette::Text));
}

void DocumentEditor::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A new viewport size changes VisibleLines and both page steps.
  UpdateScrollBars();
}

void DocumentEditor::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
      event->type() == QEvent::StyleChange) {
    // Layouts are built with the font and palette, so these changes make every cached one stale.
    ForgetLayouts();
    UpdateScrollBars();
    viewport()->update();
  }
  // Enabled state decides whether paintEvent draws the caret.
  if (event->type() == QEvent::EnabledChange) viewport()->update();
}

void DocumentEditor::scrollContentsBy(int, int) {
  // Layouts far from the new view only take memory.
  if (layouts_.size() >= kKeptLayouts / 2) ForgetLayouts();
  viewport()->update();
}

void DocumentEditor::RestartBlink() {
  // The caret shows at once after any action; a 1000 ms flash time toggles it every 500 ms, and a
  // flash time of 0 or no focus stops the timer.
  cursorShown_ = true;
  const int flash = QApplication::cursorFlashTime();
  if (hasFocus() && flash > 0)
    blink_.start(flash / 2, this);
  else
    blink_.stop();
  viewport()->update();
}

void DocumentEditor::timerEvent(QTimerEvent* event) {
  // Timers other than the blink belong to the base class.
  if (event->timerId() != blink_.timerId()) return QAbstractScrollArea::timerEvent(event);
  cursorShown_ = !cursorShown_;
  // Only the caret's rectangle is repainted on each toggle.
  viewport()->update(CursorRect());
}

void DocumentEditor::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
}

void DocumentEditor::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  // The repaint removes the caret, since paintEvent draws it only with focus.
  viewport()->update();
}

// Returning false tells Qt the focus did not move, so Tab stays with the editor.
bool DocumentEditor::focusNextPrevChild(bool next) {
  // Tab is a character in a page, as in any text editor; Shift+Tab leaves.
  return next ? false : QAbstractScrollArea::focusNextPrevChild(false);
}

}  // namespace ombrix::qt
