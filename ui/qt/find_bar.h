#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace ombrix::qt {

class DocumentEditor;

// Find and Go to line for the document: a bar under the editor with the
// text to find and a "Match case" box. Ctrl+F opens it, Enter and F3 find
// the next place, Shift+Enter and Shift+F3 the one before, Esc closes it;
// Ctrl+G asks for a line and goes there. The keys work wherever the
// keyboard is on the page that holds `page`.
class FindBar : public QWidget {
  Q_OBJECT

 public:
  FindBar(DocumentEditor* editor, QWidget* page);

  // Finds the text of the bar after the selection (before it, backwards);
  // false, and a note in the bar, when the document holds it nowhere.
  bool FindNext(bool forward);
  void GoToLine();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Open();

  DocumentEditor* editor_;
  QLineEdit* text_;
  QCheckBox* matchCase_;
  QLabel* note_;
};

}  // namespace ombrix::qt
