#pragma once

#include <QFont>
#include <QPalette>
#include <QString>
#include <QTextLayout>
#include <vector>

namespace ombrix::qt {

// How one line of the editor is drawn. The shown text differs from the
// line's text in two ways, both so that nothing in a page is invisible: a
// byte escape shows as its two hex digits on a tinted ground ("E9"), a
// control character in caret notation, dimmed ("^@" for NUL). Tabs stop
// every eight columns.
class EditorLineLayout {
 public:
  EditorLineLayout(const QString& text, const QFont& font, const QPalette& palette);

  QTextLayout& Layout() { return layout_; }
  qreal Width() const { return layout_.lineAt(0).naturalTextWidth(); }
  // Between a position in the line's text and one in the shown text.
  int ShownPosition(qsizetype column) const { return shown_[static_cast<std::size_t>(column)]; }
  qsizetype Column(int shownPosition) const;
  qreal X(qsizetype column) const { return layout_.lineAt(0).cursorToX(ShownPosition(column)); }
  qsizetype ColumnAt(qreal x) const;

  // The hex digits a byte escape shows.
  static QString EscapeDigits(char16_t escape);

 private:
  QTextLayout layout_;
  std::vector<int> shown_;  // per column of the text, and one past its end
};

}  // namespace ombrix::qt
