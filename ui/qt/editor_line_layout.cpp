/*
 * Lays out one editor line for drawing. The constructor turns the line's text into shown text and
 * records, for each column, where it starts in that shown text. It hands the shown text, its
 * formats and its tab stops to a single unwrapped QTextLayout line. ShownPosition and X map text
 * columns onto that layout through the recorded starts. Column and ColumnAt map back, moving a
 * position inside an escape's digits or a caret pair to its nearer end.
 */
#include "ui/qt/editor_line_layout.h"

#include <QFontMetricsF>
#include <algorithm>

#include "ui/qt/text_codec.h"

namespace ombrix::qt {

namespace {
constexpr int kTabColumns = 8;

QTextCharFormat EscapeFormat(const QPalette& palette) {
  QTextCharFormat format;
  const bool dark = palette.color(QPalette::Base).lightness() < 128;
  // A Base colour with lightness below 128 counts as dark and gets a deep red ground with light
  // text; any other gets a pale ground with dark red text.
  format.setBackground(dark ? QColor(0x80, 0x30, 0x30) : QColor(0xff, 0xd8, 0xd0));
  format.setForeground(dark ? QColor(0xff, 0xe0, 0xe0) : QColor(0x90, 0x10, 0x10));
  return format;
}

QTextCharFormat ControlFormat(const QPalette& palette) {
  QTextCharFormat format;
  format.setForeground(palette.color(QPalette::Disabled, QPalette::Text));
  return format;
}
}  // namespace

QString EditorLineLayout::EscapeDigits(char16_t escape) {
  // The escape's distance from kEscapeBase, as two upper-case hex digits padded with zero: a
  // distance of 0xE9 shows as "E9".
  return QStringLiteral("%1").arg(escape - kEscapeBase, 2, 16, QLatin1Char('0')).toUpper();
}

EditorLineLayout::EditorLineLayout(const QString& text, const QFont& font, const QPalette& palette) {
  QString shown;
  shown.reserve(text.size());
  shown_.reserve(static_cast<std::size_t>(text.size()) + 1);
  QList<QTextLayout::FormatRange> formats;
  const auto mark = [&](int start, int length, const QTextCharFormat& format) {
    // Touching runs of one format merge into one range, so two escapes side by side at shown
    // positions 0 and 2 give one range of length 4.
    if (!formats.isEmpty() && formats.back().format == format && formats.back().start + formats.back().length == start)
      formats.back().length += length;
    else
      formats.append({start, length, format});
  };
  const QTextCharFormat escapeFormat = EscapeFormat(palette);
  const QTextCharFormat controlFormat = ControlFormat(palette);
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Each column's start is recorded before its shown text is added: "a", NUL, "b" gives shown
    // "a^@b" and starts 0, 1, 3, 4, the last one past the end.
    shown_.push_back(static_cast<int>(shown.size()));
    const char16_t u = text[i].unicode();
    if (IsByteEscape(text, i)) {
      mark(static_cast<int>(shown.size()), 2, escapeFormat);
      shown += EscapeDigits(u);
    } else if ((u < 0x20 && u != u'\t') || u == 0x7F) {
      mark(static_cast<int>(shown.size()), 2, controlFormat);
      shown += QLatin1Char('^');
      // Flipping bit 0x40 names the control: NUL gives "^@", ESC (0x1B) "^[" and DEL (0x7F) "^?".
      shown += QChar(u ^ 0x40);
    } else {
      shown += QChar(u);
    }
  }
  shown_.push_back(static_cast<int>(shown.size()));

  layout_.setText(shown);
  layout_.setFont(font);
  layout_.setFormats(formats);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * kTabColumns);
  layout_.setTextOption(option);
  layout_.setCacheEnabled(true);
  layout_.beginLayout();
  QTextLine line = layout_.createLine();
  line.setLineWidth(0);
  line.setPosition(QPointF(0, 0));
  layout_.endLayout();
}

qsizetype EditorLineLayout::Column(int shownPosition) const {
  const auto after = std::upper_bound(shown_.begin(), shown_.end(), shownPosition);
  auto column = static_cast<qsizetype>(after - shown_.begin()) - 1;
  column = std::max<qsizetype>(column, 0);
  // Inside an escape's digits: the nearer of its two ends.
  if (static_cast<std::size_t>(column) + 1 < shown_.size()) {
    const int from = shown_[static_cast<std::size_t>(column)];
    const int to = shown_[static_cast<std::size_t>(column) + 1];
    // A tie stays at the start: with starts 1 and 3, shown position 2 maps to column 1.
    if (shownPosition > from && shownPosition - from > to - shownPosition) ++column;
  }
  return column;
}

qsizetype EditorLineLayout::ColumnAt(qreal x) const {
  return Column(layout_.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters));
}

}  // namespace ombrix::qt
