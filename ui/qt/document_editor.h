#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPoint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/qt/editor_document.h"
#include "ui/qt/editor_line_layout.h"

namespace ombrix::qt {

// Memo1, the document editor: a plain-text editor without line wrap over an
// EditorDocument. Only the lines on screen are decoded and laid out, so a
// page of millions of lines opens, scrolls and edits as fast as a short one
// and costs little more memory than its bytes. It edits as the usual text
// controls do: keys, mouse, clipboard, undo, a context menu.
class DocumentEditor : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit DocumentEditor(QWidget* parent = nullptr);
  ~DocumentEditor() override;

  const EditorDocument& Document() const noexcept { return document_; }
  void MarkSaved() noexcept { document_.MarkSaved(); }
  // Replaces the whole text, as opening a file does; see EditorDocument::Reset.
  void SetLines(std::vector<std::string> lines, bool keepCharset = false);
  // Replaces the whole text by what a strip made of it; Undo brings the
  // text before it back. See EditorDocument::ReplaceKeepingUndo.
  void SetStrippedLines(std::vector<std::string> lines);
  // The same, shown in `encoding`; see EditorDocument::ResetIn.
  bool SetLinesIn(std::vector<std::string> lines, const std::string& encoding);
  // The whole text, lines joined by '\n'.
  QString Text() const;

  TextPosition Cursor() const noexcept { return cursor_; }
  TextPosition Anchor() const noexcept { return anchor_; }
  void SetCursor(TextPosition position, bool keepAnchor = false);
  bool HasSelection() const noexcept { return anchor_ != cursor_; }
  QString SelectedText() const;
  // Replaces the selection by `text`, as typing or pasting it does.
  void Insert(const QString& text, bool typing = false);

  void Undo();
  void Redo();
  void Cut();
  void Copy() const;
  void Paste();
  void SelectAll();

 signals:
  // The number of lines changed, or the whole text was replaced.
  void linesChanged();
  // The user changed the text: typing, deleting, pasting, undo and redo.
  void edited();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void timerEvent(QTimerEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  friend class DocumentEditorAccessible;

  EditorLineLayout& LineLayout(std::size_t line) const;
  void Changed(std::size_t linesBefore);
  // After the whole text was replaced: the caret at the start, all redrawn.
  void Replaced();
  void ForgetLayouts();
  void UpdateScrollBars();
  void EnsureCursorVisible() { EnsureVisible(cursor_); }
  void EnsureVisible(TextPosition position);
  void RestartBlink();
  int LineHeight() const;
  int VisibleLines() const;
  std::size_t FirstLine() const;
  QPointF Origin(std::size_t line) const;
  QRect CursorRect() const;
  TextPosition PositionAt(QPoint point) const;

  // Keys and the moves they make.
  bool HandleEditKey(QKeyEvent* event);
  bool HandleMoveKey(QKeyEvent* event);
  TextPosition NextCharacter(TextPosition from) const;
  TextPosition PreviousCharacter(TextPosition from) const;
  TextPosition NextWord(TextPosition from) const;
  TextPosition PreviousWord(TextPosition from) const;
  TextPosition LineMove(TextPosition from, long long lines) const;
  void MoveTo(TextPosition position, bool select, bool keepColumn = false);
  void DeleteTo(TextPosition position);
  QString ForPaste(QString text) const;

  // What screen readers are told (document_editor_accessible.cpp), only
  // while one listens. An edit of the text between two positions is told
  // with the text removed and put in, unless that is long; after undo,
  // redo, a long edit or a new text only the caret is told, and the reader
  // asks for the text it wants.
  struct EditNote {
    bool told = false;
    long long start = 0;
    QString removed;
  };
  EditNote BeforeEdit(TextPosition from, TextPosition to) const;
  void TellEdited(const EditNote& note);
  void TellReplaced();
  void TellMoved(TextPosition cursorBefore, TextPosition anchorBefore);

  EditorDocument document_;
  TextPosition cursor_, anchor_;
  qreal wantedX_ = -1;  // kept while moving up and down
  bool selecting_ = false;
  bool cursorShown_ = true;
  QBasicTimer blink_;
  mutable std::unordered_map<std::size_t, std::unique_ptr<EditorLineLayout>> layouts_;
};

}  // namespace ombrix::qt
