#pragma once

#include <QAccessibleWidget>
#include <functional>

#include "ui/qt/document_editor.h"

namespace ombrix::qt {

// How a screen reader sees the document editor: an editable text whose
// text, caret, selection and lines it reads, and which it may edit. Offsets
// count UTF-16 units over the lines joined by '\n', as Qt's interfaces do;
// they are answered from the document's lines (EditorDocument::Offset), so
// no question copies a big page. A byte no character stands for reads as
// U+FFFD, as it would not survive the trip to the screen reader.
class DocumentEditorAccessible : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
 public:
  explicit DocumentEditorAccessible(DocumentEditor* editor);

  // Makes Qt ask this class for every DocumentEditor; once per program.
  static void Install();
  // Lets a check see what editors tell screen readers, also where none
  // listens (Qt drops the news then, as on the offscreen platform); an
  // empty observer ends it.
  using Observer = std::function<void(QAccessibleEvent& event)>;
  static void Observe(Observer observer);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text t) const override;

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  // QAccessibleEditableTextInterface
  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

 private:
  DocumentEditor* Editor() const { return static_cast<DocumentEditor*>(widget()); }
  const EditorDocument& Document() const { return Editor()->Document(); }
  int Offset(TextPosition position) const;
  TextPosition Position(int offset) const;
  // The piece of `boundary` that holds `offset`, as [start, end).
  std::pair<int, int> Piece(int offset, QAccessible::TextBoundaryType boundary) const;
  QString Answer(std::pair<int, int> piece, int* startOffset, int* endOffset) const;
};

}  // namespace ombrix::qt
